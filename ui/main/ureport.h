#pragma once

#include <string>

// The run report of a product: a CSV text (RFC 4180: fields with a comma, a quote or a line
// break quoted, quotes doubled, lines ended by CR LF) with the header
// Website,Address,Result,Date,Reason and one line per logged submission, in the order they
// were logged. Address is that of the last request made for the website (the website's own
// address when none was kept); Result is "Succ!" or "Fail!"; Date as stored (YYYY-MM-DD).
// Reads on dm->qryM; database errors are not caught.
std::string RunReportCsv(long long pid);

// One CSV field.
std::string CsvField(const std::string &text);
