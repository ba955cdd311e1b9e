// The run log on a connection of its own: the mark of a submission or a registration, the
// outcome that replaces it, and what removing and resetting marks take.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "records/runlog.h"
#include "tests/records/recordsfixture.h"

namespace {

// Websites 5 and 6 with the membership bit; products (or users) 7 and 8.
class RunLog : public RecordsTest {
  protected:
    void SetUp() override {
        for (long long wid : {5, 6})
            Insert("insert into wsit (wid,tid,nam,tag) values (?,1,'site',1)", {wid});
    }

    // What the log holds: its rows ("log pid|wid|swi|flg|dated today") in row order, the
    // outcome texts, classes and answers kept, and the state bits of website 5.
    std::vector<std::string> State() {
        const std::pair<const char *, const char *> tables[] = {
            {"log ",
             "select pid,wid,swi,flg,dating=date('now','localtime') from logs "
             "order by rowid"},
            {"rsn ", "select pid,wid,url,txt from rsns order by pid,wid"},
            {"cls ", "select pid,wid from outcomeclass order by pid,wid"},
            {"ans ", "select pid,wid from answers order by pid,wid"},
        };
        std::vector<std::string> out;
        for (const auto &[prefix, sql] : tables)
            for (const std::string &row : Rows(sql))
                out.push_back(prefix + row);
        out.push_back("tag " + std::to_string(SiteTag(5)));
        return out;
    }
};

TEST_F(RunLog, MarksAndTheirOutcomes) {
    struct Case {
        const char *what;
        std::function<void()> run;
        std::vector<std::string> want;
    };
    const std::vector<Case> cases = {
        {"an outcome replaces the mark of its submission",
         [&] {
             WriteSubmitMarker(q, 7, 5);
             WriteSubmitOutcome(q, 7, 5, 1, "http://h/", "");
         },
         {"log 7|5|1|1|1", "rsn 7|5|http://h/|", "tag 1"}},
        {"an outcome in doubt keeps the mark, with its reason",
         [&] {
             WriteSubmitMarker(q, 7, 5);
             WriteSubmitOutcome(q, 7, 5, 3, "http://h/", "no answer");
         },
         {"log 7|5|1|3|1", "rsn 7|5|http://h/|no answer", "tag 1"}},
        {"without a mark the outcome is a row of its own; an earlier outcome stays",
         [&] {
             AddLog(7, 5, 1, "2024-01-01");
             WriteSubmitOutcome(q, 7, 5, 2, "http://h/", "refused");
         },
         {"log 7|5|1|1|0", "log 7|5|1|2|1", "rsn 7|5|http://h/|refused", "tag 1"}},
        {"the mark of another product is not taken",
         [&] {
             WriteSubmitMarker(q, 8, 5);
             WriteSubmitOutcome(q, 7, 5, 1, "", "");
         },
         {"log 8|5|1|3|1", "log 7|5|1|1|1", "rsn 7|5||", "tag 1"}},
        {"a new mark forgets the last outcome of its product only",
         [&] {
             for (long long pid : {7, 8}) {
                 Insert("insert into rsns (pid,wid,url,txt) values (?,5,'u','old')", {pid});
                 Insert("insert into outcomeclass (pid,wid,cls) values (?,5,1)", {pid});
                 Insert("insert into answers (pid,wid,size) values (?,5,1)", {pid});
             }
             WriteSubmitMarker(q, 7, 5);
         },
         {"log 7|5|1|3|1", "rsn 8|5|u|old", "cls 8|5", "ans 8|5", "tag 1"}},
        {"removing a mark never sent takes only that one",
         [&] {
             WriteSubmitMarker(q, 7, 5);
             WriteSubmitMarker(q, 8, 5);
             WriteRegisterMarker(q, 7, 5);
             RemoveSubmitMarker(q, 7, 5);
         },
         {"log 8|5|1|3|1", "log 7|5|2|3|1", "tag 1"}},
        {"a registration that succeeded drops its mark and stores the bits",
         [&] {
             WriteRegisterMarker(q, 7, 5);
             WriteRegisterMarker(q, 8, 5);
             WriteRegisterOutcome(q, 7, 5, true, 3);
         },
         {"log 8|5|2|3|1", "tag 3"}},
        {"a failed registration only drops its mark",
         [&] {
             WriteRegisterMarker(q, 7, 5);
             WriteRegisterOutcome(q, 7, 5, false, 3);
         },
         {"tag 1"}},
        {"a registration in doubt keeps its mark and the bits",
         [&] {
             WriteRegisterMarker(q, 7, 5);
             WriteRegisterOutcome(q, 7, 5, true, 3, true);
         },
         {"log 7|5|2|3|1", "tag 1"}},
        {"removing a registration's mark takes only that user's",
         [&] {
             WriteRegisterMarker(q, 7, 5);
             WriteRegisterMarker(q, 8, 5);
             RemoveRegisterMarker(q, 7, 5);
         },
         {"log 8|5|2|3|1", "tag 1"}},
        {"resetting forgets the registrations of its website only",
         [&] {
             WriteRegisterMarker(q, 7, 5);
             WriteRegisterMarker(q, 8, 5);
             WriteRegisterMarker(q, 7, 6);
             WriteSubmitMarker(q, 7, 5);
             ClearRegisterMarkers(q, 5);
         },
         {"log 7|6|2|3|1", "log 7|5|1|3|1", "tag 1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        conn.ExecScript(
            "delete from logs; delete from rsns; delete from outcomeclass; delete from answers; "
            "update wsit set tag=1;");
        c.run();
        EXPECT_EQ(State(), c.want);
    }
}

}  // namespace
