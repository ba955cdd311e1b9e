// The run report opened in a spreadsheet: no cell can start a formula, no control character
// or secret of an address reaches it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/runreport.h"
#include "records/sitetext.h"
#include "tests/records/recordsfixture.h"

using namespace std::string_literals;

namespace {

class RunReport : public RecordsTest {};

TEST_F(RunReport, CellsOfFormulaLikeNamesAndAddressesAreText) {
    const long long tid = AddTemplet("Ads");
    const long long pid = AddProduct(tid, "Bike");
    struct Case {
        std::string name, address, reason;
        std::string line;   // the report line, without the date and its CR LF
        long long cls = 0;  // the outcome's class, with its field and item, when it has one
        std::string field = {}, item = {};
    };
    const std::vector<Case> cases = {
        {"=HYPERLINK(\"http://x/\",\"y\")", "=cmd|' /C calc'!A0", "+1",
         "\"'=HYPERLINK(\"\"http://x/\"\",\"\"y\"\")\",'=cmd|' /C calc'!A0,Fail!,,DAY,'+1,"},
        {"-2+3", "+http://x/", "@SUM(A1)", "'-2+3,'+http://x/,Fail!,,DAY,'@SUM(A1),"},
        {"\rcr", "http://host/p", "\ttab", "\"'\rcr\",http://host/p,Fail!,,DAY,'\ttab,"},
        // Control characters go, also those that would hide a formula behind them.
        {"\x01=1", "http://h/\x7f", "a\x1b[31mb\0c"s, "'=1,http://h/,Fail!,,DAY,a[31mbc,"},
        {"plain name", "https://user:pw@host/form?token=s3cret#top",
         "POST https://user:pw@host/form?token=s3cret: HTTP status 500",
         "plain name,https://host/form,Fail!,,DAY,POST https://host/form: HTTP status 500,"},
        {"Line\nbreak", "http://u@h/a,b", "x", "\"Line\nbreak\",\"http://h/a,b\",Fail!,,DAY,x,"},
        // The class, the field it names and the item are cells of their own, as safe.
        {"Shop", "http://shop/post", "the page says: E-mail missing",
         "Shop,http://shop/post,Fail!,\"Field error: E-mail, Name\",DAY,the page says: E-mail "
         "missing,'=HYPERLINK(1)",
         3, "E-mail, Name", "=HYPERLINK(1)"},
    };
    std::string expected = "Website,Address,Result,Class,Date,Reason,Item\r\n";
    for (const Case &c : cases) {
        const long long wid = AddSite(tid, c.name, 0, "http://stored/");
        Insert("insert into logs (pid,wid,swi,flg,dating) values (?,?,1,2,'2024-05-06')",
               {pid, wid});
        Insert("insert into rsns (pid,wid,url,txt) values (?,?,?,?)",
               {pid, wid, c.address, c.reason});
        if (c.cls)
            Insert("insert into outcomeclass (pid,wid,cls,field,item) values (?,?,?,?,?)",
                   {pid, wid, c.cls, c.field, c.item});
        std::string line = c.line;
        line.replace(line.find("DAY"), 3, "2024-05-06");
        expected += line + "\r\n";
    }
    EXPECT_EQ(RunReportCsv(q, pid), expected);
}

// A website left in doubt shows as such, with what to do about it.
TEST_F(RunReport, AWebsiteInDoubtSaysSo) {
    const long long tid = AddTemplet("Ads");
    const long long pid = AddProduct(tid, "Bike");
    const long long wid = AddSite(tid, "Shop", 0, "http://shop/");
    Insert("insert into logs (pid,wid,swi,flg,dating) values (?,?,1,3,'2024-05-06')", {pid, wid});
    // Without an address of its own, the website is named by its first URL.
    const long long bare = AddSite(tid, "Bare", 0, "");
    AddUrl(bare, 1, "http://bare/second", 1, 2);
    AddUrl(bare, 1, "http://bare/first", 1, 1);
    Insert("insert into logs (pid,wid,swi,flg,dating) values (?,?,1,3,'2024-05-06')", {pid, bare});
    const std::string tip =
        "\"The program ended while this website was being sent: check the website, then "
        "reset its flag to send again\",\r\n";
    EXPECT_EQ(RunReportCsv(q, pid),
              "Website,Address,Result,Class,Date,Reason,Item\r\nShop,http://shop/,Sent?,,"
              "2024-05-06," +
                  tip + "Bare,http://bare/first,Sent?,,2024-05-06," + tip);
}

// A reason kept before addresses were made safe still shows none of their secrets.
TEST(SiteText, ReasonTipShowsNoSecretOfAnAddress) {
    EXPECT_EQ(ReasonTip("GET http://u:pw@h/p?sid=1#x: HTTP status 404 <b>"),
              "<p>GET http://h/p: HTTP status 404 &lt;b&gt;</p>");
}

}  // namespace
