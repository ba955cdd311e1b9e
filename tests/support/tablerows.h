#pragma once

#include <string>
#include <vector>

#include "store/connection.h"
#include "store/query.h"

// Rows written straight into a test database and views of what it holds, on the connection
// given, with a query of their own.
class TableRows {
  public:
    explicit TableRows(Connection &conn) : conn_(conn), q_(conn) {}

    long long Insert(const char *sql, const SqlParams &params) {
        q_.Exec(sql, params);
        return q_.LastInsertId();
    }

    // A product templet (tag 1) or a user templet (tag 2).
    long long AddTemplet(const std::string &name, long long tag = 1, long long utid = 0,
                         long long uid = 0) {
        return Insert("insert into tmps (tnam,utid,uid,tag) values (?,?,?,?)",
                      {name, utid, uid, tag});
    }

    long long AddProduct(long long tid, const std::string &name) {
        return Insert("insert into prds (tid,pnam) values (?,?)", {tid, name});
    }

    long long AddAttribute(long long tid, const std::string &inam) {
        return Insert("insert into itms (tid,inam) values (?,?)", {tid, inam});
    }

    long long AddSite(long long tid, const std::string &name, long long tag = 0,
                      const std::string &url = "") {
        return Insert("insert into wsit (tid,nam,url,tag) values (?,?,?,?)", {tid, name, url, tag});
    }

    // A URL without elements: met 1 sends a GET to act + "?".
    long long AddUrl(long long wid, long long actType, const std::string &act, long long met = 1,
                     long long onu = 0) {
        return Insert("insert into urls (wid,url,act,met,tag,onu) values (?,?,?,?,?,?)",
                      {wid, act, act, met, actType, onu});
    }

    // An element with a fixed value, or (flg 32) bound to the attribute iid.
    long long AddElement(long long uid, const std::string &nam, const std::string &val = "",
                         long long flg = 0, long long iid = 0) {
        // A bound attribute exists, as the editors keep it: a run fails on a missing one.
        if (iid != 0 && (flg & 32))
            Insert("insert or ignore into itms (iid,tid,inam) values (?,0,?)",
                   {iid, "attribute " + std::to_string(iid)});
        return Insert("insert into nves (uid,nam,val,iid,flg) values (?,?,?,?,?)",
                      {uid, nam, val, iid, flg});
    }

    void SetValue(long long pid, long long iid, const std::string &val) {
        Insert("insert into nvds (pid,iid,val) values (?,?,?)", {pid, iid, val});
    }

    void AddOption(long long eid, const std::string &onam) {
        Insert("insert into opts (eid,onam,oval) values (?,?,?)", {eid, onam, onam});
    }

    void AddLog(long long pid, long long wid, long long flg, const std::string &dating) {
        Insert("insert into logs (pid,wid,swi,flg,dating) values (?,?,1,?,?)",
               {pid, wid, flg, dating});
    }

    long long Count(const char *sql, const SqlParams &params = {}) {
        q_.Open(sql, params);
        const long long n = q_.Int(0);
        q_.Close();
        return n;
    }

    // One text column of one row, "<none>" when there is no such row.
    std::string Text(const char *sql, const SqlParams &params) {
        q_.Open(sql, params);
        const std::string s = q_.Eof() ? "<none>" : q_.Str(0);
        q_.Close();
        return s;
    }

    long long SiteTag(long long wid) { return Count("select tag from wsit where wid=?", {wid}); }

    // Each row of a statement as its columns joined by "|", for comparing whole tables.
    std::vector<std::string> Rows(const char *sql, const SqlParams &params = {}) {
        std::vector<std::string> rows;
        for (q_.Open(sql, params); !q_.Eof(); q_.Next()) {
            std::string row;
            for (int i = 0; i < q_.FieldCount(); ++i)
                row += (i ? "|" : "") + q_.Str(i);
            rows.push_back(row);
        }
        q_.Close();
        return rows;
    }

    // Every row of the nine tables as text, in key order: equal snapshots mean nothing changed.
    std::string Snapshot() {
        static const char *const tables[] = {"wsit", "urls", "nves", "opts", "tmps",
                                             "itms", "prds", "nvds", "logs"};
        std::string out;
        for (const char *table : tables) {
            out += std::string(table) + ":\n";
            for (q_.Open("select * from " + std::string(table) + " order by rowid"); !q_.Eof();
                 q_.Next()) {
                for (int i = 0; i < q_.FieldCount(); ++i)
                    out += q_.Str(i) + "|";
                out += "\n";
            }
        }
        q_.Close();
        return out;
    }

    // A trigger that refuses a statement: when is e.g. "before delete on tmps".
    void Refuse(const std::string &when, const std::string &condition = "") {
        conn_.ExecScript("create trigger refuse " + when + " " +
                         (condition.empty() ? "" : "when " + condition + " ") +
                         "begin select raise(abort,'refused by test'); end;");
    }

    void StopRefusing() { conn_.ExecScript("drop trigger refuse;"); }

    // Counts every insert and update of nvds rows in table writes.
    void CountValueWrites() {
        conn_.ExecScript(
            "create table writes(n integer);"
            "create trigger count_ins after insert on nvds begin insert into writes values(1); "
            "end;"
            "create trigger count_upd after update on nvds begin insert into writes values(1); "
            "end;");
    }

    long long ValueWrites() { return Count("select count(*) from writes"); }

  private:
    Connection &conn_;
    Query q_;
};
