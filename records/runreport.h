#pragma once

#include <string>
#include <vector>

class Query;

// The run report of a product: a CSV text (RFC 4180: fields with a comma, a quote or a line
// break quoted, quotes doubled, lines ended by CR LF) with the header
// Website,Address,Result,Class,Date,Reason,Item and one line per logged submission, in the
// order they were logged. Address is that of the last request made for the website (the
// website's own address when none was kept), shown without user name, password, query and
// fragment; Result is "Succ!" or "Fail!"; Class what the answer meant ("Posted", "Field
// error: E-mail"; empty for an outcome of an older version); Date as stored (YYYY-MM-DD);
// the addresses in Reason made safe the same way; Item the address of the item the answer
// made, when the website's check names it. Every cell is safe to open in
// a spreadsheet (see CsvField). Reads on q; database errors are not caught.
std::string RunReportCsv(Query &q, long long pid);

// The same report as rows of cells, the header first, before any CSV quoting or spreadsheet
// safety: for a report shown elsewhere than in a spreadsheet.
std::vector<std::vector<std::string>> RunReportRows(Query &q, long long pid);

// A cell's text as a spreadsheet must get it: control characters other than tab, CR and LF
// dropped, and a leading apostrophe when it would start with "=", "+", "-", "@", a tab or a
// CR, so that it can never be read as a formula.
std::string SpreadsheetSafe(const std::string &text);

// One CSV field: SpreadsheetSafe, then quoted as needed.
std::string CsvField(const std::string &text);

// The same on the data module's connection (records/dmwrappers.cpp).
std::string RunReportCsv(long long pid);
std::vector<std::vector<std::string>> RunReportRows(long long pid);
