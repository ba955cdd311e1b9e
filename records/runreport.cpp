#include "records/runreport.h"

#include "net/safeaddress.h"
#include "records/outcomeclasses.h"
#include "records/runlog.h"
#include "store/query.h"

std::string SpreadsheetSafe(const std::string &text) {
    std::string out;
    out.reserve(text.size() + 1);
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t' && c != '\r' && c != '\n') || u == 0x7F)
            continue;
        out += c;
    }
    // A spreadsheet reads a cell starting with one of these as a formula (or strips the
    // blank before one); the apostrophe makes it text.
    if (!out.empty() && std::string("=+-@\t\r").find(out[0]) != std::string::npos)
        out.insert(0, 1, '\'');
    return out;
}

std::string CsvField(const std::string &text) {
    const std::string safe = SpreadsheetSafe(text);
    if (safe.find_first_of(",\"\r\n") == std::string::npos)
        return safe;
    std::string out = "\"";
    for (char c : safe) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

std::vector<std::vector<std::string>> RunReportRows(Query &q, long long pid) {
    std::vector<std::vector<std::string>> rows = {
        {"Website", "Address", "Result", "Class", "Date", "Reason", "Item"}};
    // The address is the outcome's, else the website's own, else its first URL (a website
    // left in doubt by a program that ended has no outcome yet).
    for (q.Open("select w.nam,coalesce(nullif(r.url,''),nullif(w.url,''),(select u.url from urls u "
                "where u.wid=l.wid order by u.onu,u.uid limit 1),''),l.flg,l.dating,r.txt,"
                "c.cls,c.field,c.item "
                "from logs l "
                "left join wsit w on w.wid=l.wid "
                "left join rsns r on r.pid=l.pid and r.wid=l.wid "
                "left join outcomeclass c on c.pid=l.pid and c.wid=l.wid "
                "where l.pid=? and l.swi=1 order by l.rowid",
                {pid});
         !q.Eof(); q.Next()) {
        const long long flg = q.Int(2);
        const char *result = flg == 1             ? "Succ!"
                             : flg == 2           ? "Fail!"
                             : flg == kLogSending ? "Sent?"
                                                  : "";
        // A website left in doubt has no outcome yet: what to do about it is its reason.
        const std::string reason = flg == kLogSending ? InDoubtTip(q.Str(4)) : q.Str(4);
        const std::string cls = ClassText(ClassOfNumber(q.Int(5)), q.Str(6));
        rows.push_back({q.Str(0), SafeAddress(q.Str(1)), result, cls, q.Str(3),
                        SafeAddressesInText(reason), q.Str(7)});
    }
    q.Close();
    return rows;
}

std::string RunReportCsv(Query &q, long long pid) {
    std::string csv;
    for (const std::vector<std::string> &row : RunReportRows(q, pid)) {
        for (std::size_t i = 0; i < row.size(); ++i)
            csv += (i ? "," : "") + CsvField(row[i]);
        csv += "\r\n";
    }
    return csv;
}
