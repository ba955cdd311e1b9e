// The sample database: made of rows that the program's dialogs would have written, and
// never written over an existing file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "demo/demoaccount.h"
#include "store/connection.h"
#include "store/dberror.h"
#include "store/query.h"
#include "tests/support/tempfolder.h"
#include "tools/sampledata.h"

namespace {

constexpr const char *kSite = "http://127.0.0.1:9999";

class SampleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path = (folder.Path() / "data.mdb").string();
        sample::CreateSampleDatabaseFile(path, kSite);
        conn.Open(path);
    }

    long long Int(const char *sql, const SqlParams &params = {}) {
        Query q(conn);
        q.Open(sql, params);
        return q.Int(0);
    }

    TempFolder folder;
    std::string path;
    Connection conn;
};

TEST_F(SampleTest, TempletsUserAndProductsAreWiredAsTheEditorsWire) {
    EXPECT_EQ(Int("select count(*) from tmps where tag=2 and utid=0 and uid=0"), 1);
    const long long userTemplet = Int("select tid from tmps where tag=2");
    // The product templet names the user templet and one of its users.
    EXPECT_EQ(Int("select count(*) from tmps t join prds p on p.pid=t.uid "
                  "where t.tag=1 and t.utid=? and p.tid=?",
                  {userTemplet, userTemplet}),
              1);
    Query q(conn);
    q.Open(
        "select i.inam,v.val from nvds v join itms i on i.iid=v.iid join tmps t on "
        "t.uid=v.pid where t.tag=1 order by i.iid");
    std::vector<std::string> user;
    for (; !q.Eof(); q.Next())
        user.push_back(q.Str(0) + "=" + q.Str(1));
    EXPECT_EQ(user, (std::vector<std::string>{std::string("User Name=") + DemoAccount::kUserName,
                                              std::string("Password=") + DemoAccount::kPassword,
                                              std::string("E-mail=") + DemoAccount::kEmail}));
    // Each product has one value per attribute of its templet, and no more.
    EXPECT_EQ(Int("select count(*) from prds p join tmps t on t.tid=p.tid where t.tag=1"), 2);
    EXPECT_EQ(Int("select count(*) from prds p join itms i on i.tid=p.tid join tmps t on "
                  "t.tid=p.tid where t.tag=1 and not exists (select 1 from nvds v where "
                  "v.pid=p.pid and v.iid=i.iid)"),
              0);
    EXPECT_EQ(Int("select count(*) from (select pid,iid from nvds group by pid,iid having "
                  "count(*)>1)"),
              0);
}

TEST_F(SampleTest, WebsitesHoldTheRowsTheWebsiteDialogWrites) {
    const long long productTemplet = Int("select tid from tmps where tag=1");
    const long long userTemplet = Int("select tid from tmps where tag=2");
    EXPECT_EQ(Int("select count(*) from wsit where tid=? and url=''", {productTemplet}), 8);
    // Three of them are Browser websites.
    EXPECT_EQ(Int("select count(*) from wsengine e join wsit w on w.wid=e.wid where e.engine=1"),
              3);
    // The membership bit exactly where a registration URL is.
    EXPECT_EQ(Int("select count(*) from wsit w where (w.tag=1) <> exists (select 1 from urls u "
                  "where u.wid=w.wid and u.tag=2)"),
              0);
    EXPECT_EQ(Int("select count(*) from wsit where tag not in (0,1)"), 0);
    // Every address is on the demo site; order numbers run 0, 1, ... per website.
    EXPECT_EQ(Int("select count(*) from urls where url not like ? or act not like ?",
                  {std::string(kSite) + "/%", std::string(kSite) + "/%"}),
              0);
    EXPECT_EQ(Int("select count(*) from urls u where onu <> (select count(*) from urls o where "
                  "o.wid=u.wid and o.uid<u.uid)"),
              0);
    // Bound elements keep no value and name an attribute of the templet whose values the
    // URL sends: the product's for submissions, the user's for login and registration.
    EXPECT_EQ(Int("select count(*) from nves where (flg&32)<>0 and val<>''"), 0);
    EXPECT_EQ(Int("select count(*) from nves where (flg&32)=0 and iid<>0"), 0);
    EXPECT_EQ(Int("select count(*) from nves n join urls u on u.uid=n.uid left join itms i on "
                  "i.iid=n.iid where (n.flg&32)<>0 and (i.tid is null or i.tid <> case when "
                  "u.tag=1 then ? else ? end)",
                  {productTemplet, userTemplet}),
              0);
    // Options only for selects, and every select has its options.
    EXPECT_EQ(Int("select count(*) from opts o join nves n on n.eid=o.eid where (n.flg&31)<>2"), 0);
    EXPECT_EQ(Int("select count(*) from nves n where (n.flg&31)=2 and not exists (select 1 "
                  "from opts o where o.eid=n.eid)"),
              0);
    // Elements were stored in the element list's name order, except on Browser websites,
    // whose fields are filled and pressed in the page's order.
    EXPECT_EQ(Int("select count(*) from nves a join nves b on a.uid=b.uid and a.eid<b.eid "
                  "join urls u on u.uid=a.uid where a.nam>b.nam and u.wid not in (select wid "
                  "from wsengine)"),
              0);
    // One element on an image, whose value is the image's address on the site.
    EXPECT_EQ(Int("select count(*) from nves where (flg&64)<>0 and val=?",
                  {std::string(kSite) + "/captcha.png"}),
              1);
    EXPECT_EQ(Int("select count(*) from nves where (flg&64)<>0"), 1);
}

TEST(SampleFile, AnExistingFileIsNeverWrittenOver) {
    TempFolder folder;
    const std::string path = (folder.Path() / "data.mdb").string();
    { std::ofstream(path) << "mine"; }
    EXPECT_THROW(sample::CreateSampleDatabaseFile(path, kSite), DbError);
    std::ifstream in(path);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "mine");
}

}  // namespace
