#include "ui/main/ureport.h"

#include "app/udm.h"

std::string CsvField(const std::string &text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

std::string RunReportCsv(long long pid) {
    std::string csv = "Website,Address,Result,Date,Reason\r\n";
    Query &q = dm->qryM;
    for (q.Open("select w.nam,coalesce(nullif(r.url,''),w.url),l.flg,l.dating,r.txt from logs l "
                "left join wsit w on w.wid=l.wid "
                "left join rsns r on r.pid=l.pid and r.wid=l.wid "
                "where l.pid=? and l.swi=1 order by l.rowid",
                {pid});
         !q.Eof(); q.Next()) {
        const long long flg = q.Int(2);
        const char *result = flg == 1 ? "Succ!" : flg == 2 ? "Fail!" : "";
        csv += CsvField(q.Str(0)) + ',' + CsvField(q.Str(1)) + ',' + result + ',' +
               CsvField(q.Str(3)) + ',' + CsvField(q.Str(4)) + "\r\n";
    }
    q.Close();
    return csv;
}
