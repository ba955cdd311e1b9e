// The main window's logic without widgets: column texts, addresses, counters, statements,
// the event throttle of the runs.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/bytetext.h"
#include "app/eventthrottle.h"
#include "bind/bindingproposal.h"
#include "extract/formscan.h"
#include "engine/batchcount.h"
#include "records/rememberedstore.h"
#include "records/sitedb.h"
#include "records/sitetext.h"
#include "tests/records/recordsfixture.h"

TEST(SiteText, MemberAndNotesColumns) {
    struct Case {
        long long tag;
        const char *member;
        const char *notes;
    };
    const Case cases[] = {
        {0, "", ""},
        {1, "Unregistered", ""},
        {2, "Registered", ""},
        {3, "Registered", ""},
        {4, "", "ByHand"},
        {8, "", "Ignored"},
        {13, "Unregistered", "ByHand, Ignored"},
        {15, "Registered", "ByHand, Ignored"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MemberText(c.tag), c.member) << c.tag;
        EXPECT_EQ(NotesText(c.tag), c.notes) << c.tag;
    }
}

TEST(SiteText, LogCellIsMonthAndDayWithoutLeadingZeros) {
    struct Case {
        const char *dating;
        long long flg;
        const char *sep;
        const char *text;
    };
    const Case cases[] = {
        {"2026-03-07", 1, "/", "3/7: Succ!"},
        {"2026-12-25", 2, "/", "12/25: Fail!"},
        {"2026-01-09", 0, "/", "1/9"},
        {"2026-10-01", 1, ".", "10.1: Succ!"},
        {"2026-03-07 10:11:12", 2, "/", "3/7: Fail!"},
        {"soon", 1, "/", "soon: Succ!"},
        {"", 2, "/", ": Fail!"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LogText(c.dating, c.flg, c.sep), c.text) << c.dating;
}

TEST(SiteText, OnlyWebAddressesAreOpened) {
    const std::pair<const char *, bool> cases[] = {
        {"http://example.com/", true},
        {"HTTPS://example.com/form?a=1", true},
        {"HtTp://example.com", true},
        {"  https://example.com  ", true},
        {"", false},
        {"example.com", false},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"C:\\Windows\\notepad.exe", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"ftp://example.com/", false},
        {"http://", false},
    };
    for (const auto &[text, web] : cases)
        EXPECT_EQ(IsWebAddress(text), web) << text;
}

TEST(SiteText, StoredBytesAreShownAsUtf8ElseLatin1) {
    EXPECT_EQ(DecodeText("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(DecodeText("caf\xe9"), QString::fromLatin1("caf\xe9"));
}

TEST(Batch, CountersAndSummaries) {
    BatchCount count;
    for (int r : {1, 2, 3, 1, 2, 2, 3})
        count.Add(r);
    EXPECT_EQ(count.succ, 2);
    EXPECT_EQ(count.fail, 3);
    EXPECT_EQ(count.all, 5);
    EXPECT_EQ(SubmitSummary(count), "Done! Succ:2, Fail/Ignore:3, All:5");
    EXPECT_EQ(RegisterSummary(count), "Done! Succ:2, Fail:3, All:5");
}

TEST(Batch, LoopWalksAllRowsOrStopsAfterTheWebsiteHandled) {
    struct Case {
        std::vector<int> results;
        int stopAfter;  // position after which the stop request is seen; -1 never
        int visited, succ, fail, all;
    };
    const Case cases[] = {
        {{1, 2, 3}, -1, 3, 1, 1, 2},
        {{}, -1, 0, 0, 0, 0},
        {{1, 1, 2, 1}, 1, 2, 2, 0, 2},
        {{3, 2, 1}, 0, 1, 0, 0, 0},
    };
    for (const auto &c : cases) {
        std::vector<int> seen;
        std::vector<int> after;
        bool stop = false;
        const BatchCount count = RunBatch(
            static_cast<int>(c.results.size()),
            [&](int pos) {
                seen.push_back(pos);
                return c.results[pos];
            },
            [&](int pos) {
                after.push_back(pos);
                stop = pos == c.stopAfter;
            },
            [&] { return stop; });
        EXPECT_EQ(static_cast<int>(seen.size()), c.visited);
        EXPECT_EQ(after, seen);
        EXPECT_EQ(count.succ, c.succ);
        EXPECT_EQ(count.fail, c.fail);
        EXPECT_EQ(count.all, c.all);
    }
}

// A run ticks after every website; the events run at the first tick, then only once the
// interval has passed since they last ran, measured from the end of their run.
TEST(Throttle, RunsTheEventsAtMostOncePerInterval) {
    using namespace std::chrono_literals;
    EventThrottle::Clock::time_point now{};
    std::vector<int> ranAt;  // ms
    const auto ms = [&] {
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
    };
    EventThrottle throttle(
        33ms,
        [&] {
            ranAt.push_back(ms());
            now += 5ms;  // the events themselves take time
        },
        [&] { return now; });
    // Ticks every 4 ms, from 0 to 100 ms.
    while (ms() <= 100) {
        throttle.Tick();
        now += 4ms;
    }
    EXPECT_EQ(ranAt, (std::vector<int>{0, 41, 82}));
}

TEST(SiteTags, ResetRegistryClearsOnlyTheRegisteredBit) {
    const std::pair<long long, long long> cases[] = {{2, 0},   {3, 1}, {7, 5},
                                                     {15, 13}, {5, 5}, {0, 0}};
    for (const auto &[tag, after] : cases)
        EXPECT_EQ(ResetRegTag(tag), after) << tag;
}

TEST(SiteText, ReasonTipShowsMarkupAsWritten) {
    EXPECT_EQ(ReasonTip(""), "");
    EXPECT_EQ(ReasonTip("the page says: <b>Token</b> & \"more\""),
              "<p>the page says: &lt;b&gt;Token&lt;/b&gt; &amp; &quot;more&quot;</p>");
    EXPECT_EQ(ReasonTip("caf\xe9"), QString::fromUtf8("<p>caf\xc3\xa9</p>"));
}

class SiteDb : public RecordsTest {};

TEST_F(SiteDb, DeletingAWebsiteTakesItsDependentRowsOnly) {
    const long long tid = AddTemplet("T");
    const long long pid = AddProduct(tid, "P");
    long long keepEid = 0;
    long long wids[2] = {};
    for (long long &wid : wids) {
        wid = AddSite(tid, "site");
        for (int u = 0; u < 2; ++u) {
            const long long uid = AddUrl(wid, 1, "http://x/");
            Insert("insert into urlchecks (uid,failtext) values (?,'error')", {uid});
            Insert("insert into urlforms (uid,charset) values (?,'latin1')", {uid});
            const long long eid = AddElement(uid, "field");
            Insert("insert into nvmeta (eid,label) values (?,'Field')", {eid});
            AddOption(eid, "a");
            AddOption(eid, "b");
            keepEid = eid;
        }
        AddLog(pid, wid, 1, "2026-01-01");
        WriteSubmitLog(conn, pid + 1, wid, 2, "http://x/", "why");
    }
    DeleteWebsite(conn, wids[0]);
    EXPECT_EQ(Count("select count(*) from wsit"), 1);
    EXPECT_EQ(Count("select count(*) from wsit where wid=?", {wids[1]}), 1);
    EXPECT_EQ(Count("select count(*) from urls"), 2);
    EXPECT_EQ(Count("select count(*) from urls where wid=?", {wids[0]}), 0);
    EXPECT_EQ(Count("select count(*) from nves"), 2);
    EXPECT_EQ(Count("select count(*) from opts"), 4);
    EXPECT_EQ(Count("select count(*) from opts where eid=?", {keepEid}), 2);
    EXPECT_EQ(Count("select count(*) from logs"), 2);
    EXPECT_EQ(Count("select count(*) from logs where wid=?", {wids[1]}), 2);
    EXPECT_EQ(Count("select count(*) from urlchecks"), 2);
    EXPECT_EQ(Count("select count(*) from urlchecks where uid in (select uid from urls)"), 2);
    EXPECT_EQ(Count("select count(*) from urlforms"), 2);
    EXPECT_EQ(Count("select count(*) from urlforms where uid in (select uid from urls)"), 2);
    EXPECT_EQ(Count("select count(*) from nvmeta"), 2);
    EXPECT_EQ(Count("select count(*) from nvmeta where eid in (select eid from nves)"), 2);
    EXPECT_EQ(Count("select count(*) from rsns"), 1);
    EXPECT_EQ(Count("select count(*) from rsns where wid=?", {wids[1]}), 1);
}

TEST_F(SiteDb, SubmitLogRowsAndTheirReset) {
    WriteSubmitLog(conn, 5, 10, 1);
    WriteSubmitLog(conn, 5, 11, 2);
    WriteSubmitLog(conn, 6, 10, 2);
    q.Open("select pid,wid,swi,flg,dating=date('now','localtime') from logs order by rowid");
    const std::vector<std::vector<long long>> expected = {
        {5, 10, 1, 1, 1}, {5, 11, 1, 2, 1}, {6, 10, 1, 2, 1}};
    for (const auto &row : expected) {
        ASSERT_FALSE(q.Eof());
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(q.Int(i), row[i]);
        q.Next();
    }
    EXPECT_TRUE(q.Eof());
    // The outcome is written with its log row, one per product and website, and goes with
    // the reset.
    EXPECT_EQ(Count("select count(*) from rsns"), 3);
    WriteSubmitLog(conn, 5, 11, 2, "http://h/a", "POST http://h/a: HTTP status 500");
    EXPECT_EQ(
        LoadReasons(q, 5),
        (std::unordered_map<long long, std::string>{{11, "POST http://h/a: HTTP status 500"}}));
    DeleteSubmitLog(conn, 5, 10);
    EXPECT_EQ(Count("select count(*) from logs where pid=5 and wid=10"), 0);
    EXPECT_EQ(Count("select count(*) from logs"), 3);
    EXPECT_EQ(Count("select count(*) from rsns where pid=5 and wid=10"), 0);
    EXPECT_EQ(Count("select count(*) from rsns"), 2);
    StoreSiteTag(q, AddSite(1, "s", 3), 13);
    EXPECT_EQ(Count("select tag from wsit"), 13);
}

// Fields whose names say nothing are remembered by their ids, each apart from the other.
TEST_F(SiteDb, BindingsRememberedByIdComeBackEachByItsOwn) {
    const std::pair<const char *, const char *> fields[] = {{"email_address", "E-mail"},
                                                            {"seller_phone", "Phone"}};
    for (const auto &[id, attribute] : fields) {
        FieldFacts field;
        field.name = "f1";
        field.id = id;
        field.kind = KindText;
        RememberBinding(conn, KeysOf(field), attribute);
    }
    const RememberedBindings remembered = LoadRememberedBindings(q);
    for (const auto &[id, attribute] : fields) {
        SCOPED_TRACE(id);
        FieldFacts again;
        again.name = "input_9";
        again.id = id;
        again.kind = KindText;
        const RememberedBinding *found = remembered.Find(again);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->attribute, attribute);
    }
}
