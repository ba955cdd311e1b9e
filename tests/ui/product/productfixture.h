#pragma once

#include <string>

#include "app/udm.h"
#include "tests/ui/main/mainfixture.h"

// Rows and views of the database for the editors' tests, beside those of the main window.
namespace productfixture {

using namespace mainfixture;

inline long long AddAttribute(long long tid, const std::string &inam) {
    return Insert("insert into itms (tid,inam) values (?,?)", {tid, inam});
}

// Every row of the nine tables as text, in key order: equal snapshots mean nothing changed.
inline std::string Snapshot() {
    static const char *const tables[] = {"wsit", "urls", "nves", "opts", "tmps",
                                         "itms", "prds", "nvds", "logs"};
    std::string out;
    Query &q = dm->qryL;
    for (const char *table : tables) {
        out += std::string(table) + ":\n";
        for (q.Open("select * from " + std::string(table) + " order by rowid"); !q.Eof();
             q.Next()) {
            for (int i = 0; i < q.FieldCount(); ++i)
                out += q.Str(i) + "|";
            out += "\n";
        }
    }
    q.Close();
    return out;
}

// A trigger that refuses a statement: when is e.g. "before delete on tmps".
inline void Refuse(const std::string &when, const std::string &condition = "") {
    dm->conn.ExecScript("create trigger refuse " + when + " " +
                        (condition.empty() ? "" : "when " + condition + " ") +
                        "begin select raise(abort,'refused by test'); end;");
}

inline void StopRefusing() {
    dm->conn.ExecScript("drop trigger refuse;");
}

// Counts every insert and update of nvds rows in table writes.
inline void CountValueWrites() {
    dm->conn.ExecScript(
        "create table writes(n integer);"
        "create trigger count_ins after insert on nvds begin insert into writes values(1); end;"
        "create trigger count_upd after update on nvds begin insert into writes values(1); end;");
}

inline long long ValueWrites() {
    return Count("select count(*) from writes");
}

}  // namespace productfixture
