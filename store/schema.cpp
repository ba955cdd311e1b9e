#include "store/schema.h"

#include <filesystem>
#include <set>
#include <string>

#include "store/connection.h"
#include "store/dberror.h"
#include "store/query.h"

namespace {

// Keys are AUTOINCREMENT so that a deleted key is never handed out again: log rows of a
// deleted product stay behind and must not attach to a new product with the same key.
constexpr const char *kSchemaSql = R"sql(
create table wsit (
  wid integer primary key autoincrement,
  tid integer not null default 0,
  nam text not null default '',
  url text not null default '',
  tag integer not null default 0
);
create table urls (
  uid integer primary key autoincrement,
  wid integer not null default 0,
  url text not null default '',
  act text not null default '',
  met integer not null default 0,
  tag integer not null default 0,
  onu integer not null default 0
);
create table nves (
  eid integer primary key autoincrement,
  uid integer not null default 0,
  nam text not null default '',
  val text not null default '',
  iid integer not null default 0,
  flg integer not null default 0
);
create table opts (
  eid integer not null default 0,
  onam text not null default '',
  oval text not null default ''
);
create table tmps (
  tid integer primary key autoincrement,
  tnam text not null default '',
  utid integer not null default 0,
  uid integer not null default 0,
  tag integer not null default 0
);
create table itms (
  iid integer primary key autoincrement,
  tid integer not null default 0,
  inam text not null default ''
);
create table prds (
  pid integer primary key autoincrement,
  tid integer not null default 0,
  pnam text not null default ''
);
create table nvds (
  pid integer not null default 0,
  iid integer not null default 0,
  val text not null default ''
);
create table logs (
  pid integer not null default 0,
  wid integer not null default 0,
  swi integer not null default 0,
  flg integer not null default 0,
  dating text not null default ''
);
create index wsit_tid on wsit(tid);
create index urls_wid on urls(wid, tag, onu);
create index nves_uid on nves(uid);
create index opts_eid on opts(eid);
create index tmps_tag on tmps(tag);
create index itms_tid on itms(tid);
create index prds_tid on prds(tid);
create index nvds_pid on nvds(pid, iid);
create index logs_pid on logs(pid, swi);
create index logs_wid on logs(wid);
)sql";

// Created when missing, also in files made before these tables existed. A URL has at most
// one check row (its key is the URL's); a product has one outcome row per website. A URL's
// form row holds how its form is encoded ("" urlencoded, "multipart/form-data" or
// "text/plain") and in which charset ("" UTF-8); an element's meta row what its page says
// it means (its id, label, placeholder, aria-label and title); a website's engine row how its
// pages are read and sent (0 plain HTTP, 1 a browser; no row is plain HTTP). A remembered
// binding holds the words of a field the user bound or cleared by hand (what a person reads
// as its name, its placeholder, its name, its id) and the attribute's name, "" for a cleared
// one. A host's row what runs keep to for it (until when it asked to be left alone, in
// seconds since 1970, and the websites sent to it on a day); a product's outcome class per
// website what the last submission's answer meant, the field it named and the address of
// the item it made; its answer the last answer page itself, compressed (size its stored
// bytes, cut when only the page's start was kept), its page last so that sums of sizes never
// read it.
constexpr const char *kAddedSql = R"sql(
create table if not exists urlchecks (
  uid integer primary key,
  oktext text not null default '',
  failtext text not null default ''
);
create table if not exists rsns (
  pid integer not null,
  wid integer not null,
  url text not null default '',
  txt text not null default '',
  primary key (pid, wid)
);
create index if not exists rsns_wid on rsns(wid);
create table if not exists urlforms (
  uid integer primary key,
  enctype text not null default '',
  charset text not null default ''
);
create table if not exists nvrem (
  rid integer primary key autoincrement,
  caption text not null default '',
  placeholder text not null default '',
  nam text not null default '',
  fid text not null default '',
  inam text not null default '',
  dating text not null default ''
);
create index if not exists nvrem_caption on nvrem(caption);
create table if not exists nvmeta (
  eid integer primary key,
  fid text not null default '',
  label text not null default '',
  placeholder text not null default '',
  arialabel text not null default '',
  title text not null default ''
);
create table if not exists wsengine (
  wid integer primary key,
  engine integer not null default 0
);
create table if not exists hostuse (
  host text primary key,
  waituntil integer not null default 0,
  day text not null default '',
  sent integer not null default 0
);
create table if not exists outcomeclass (
  pid integer not null,
  wid integer not null,
  cls integer not null default 0,
  field text not null default '',
  item text not null default '',
  primary key (pid, wid)
);
create index if not exists outcomeclass_wid on outcomeclass(wid);
create table if not exists answers (
  pid integer not null,
  wid integer not null,
  url text not null default '',
  status integer not null default 0,
  at text not null default '',
  ctype text not null default '',
  cut integer not null default 0,
  size integer not null default 0,
  page blob,
  primary key (pid, wid)
);
create index if not exists answers_wid on answers(wid);
-- Their total size is summed after every answer kept, and the oldest go first: both read
-- this index instead of the pages.
create index if not exists answers_age on answers(at, size);
)sql";

// One value per attribute of a product: an older file may hold two rows for one, of which
// the product data editor showed the last and a run sent the first. The last one stays;
// once the index is there no second row can be written, so a file is merged only once.
constexpr const char *kOneValueSql = R"sql(
delete from nvds where rowid not in (select max(rowid) from nvds group by pid, iid);
create unique index nvds_one on nvds(pid, iid);
)sql";

void RunAllOrNothing(Connection &conn, const std::string &sql) {
    conn.ExecScript("savepoint qm_schema");
    try {
        conn.ExecScript(sql);
        conn.ExecScript("release qm_schema");
    } catch (...) {
        try {
            conn.ExecScript("rollback to qm_schema; release qm_schema");
        } catch (...) {
        }
        throw;
    }
}

}  // namespace

const std::vector<TableDef> &AddedTables() {
    static const std::vector<TableDef> tables = {
        {"urlchecks", {"uid", "oktext", "failtext"}},
        {"rsns", {"pid", "wid", "url", "txt"}},
        {"urlforms", {"uid", "enctype", "charset"}},
        {"nvmeta", {"eid", "fid", "label", "placeholder", "arialabel", "title"}},
        {"wsengine", {"wid", "engine"}},
        {"nvrem", {"rid", "caption", "placeholder", "nam", "fid", "inam", "dating"}},
        {"hostuse", {"host", "waituntil", "day", "sent"}},
        {"outcomeclass", {"pid", "wid", "cls", "field", "item"}},
        {"answers", {"pid", "wid", "url", "status", "at", "ctype", "cut", "size", "page"}},
    };
    return tables;
}

void CreateAddedTables(Connection &conn) {
    Query q(conn);
    q.Open("select count(*) from sqlite_master where type='index' and name='nvds_one'", {});
    const bool oneValue = q.Int(0) > 0;
    q.Close();
    RunAllOrNothing(conn, std::string(kAddedSql) + (oneValue ? "" : kOneValueSql));
    for (const TableDef &table : AddedTables()) {
        std::set<std::string> columns;
        for (q.Open("select name from pragma_table_info(?)", {table.name}); !q.Eof(); q.Next())
            columns.insert(q.Str(0));
        q.Close();
        for (const std::string &column : table.columns) {
            if (!columns.count(column))
                throw DbError(
                    "The column \"" + column + "\" of the table \"" + table.name + "\" is missing.",
                    "");
        }
    }
}

void ShadowMissingAddedTables(Connection &conn) {
    Query q(conn);
    for (const TableDef &table : AddedTables()) {
        q.Open("select count(*) from main.sqlite_master where type='table' and name=?",
               {table.name});
        const bool present = q.Int(0) > 0;
        q.Close();
        if (present)
            continue;
        std::string columns;
        for (const std::string &c : table.columns)
            columns += (columns.empty() ? "" : ",") + c;
        // Names are the program's own, never input.
        conn.ExecScript("create temp table " + table.name + "(" + columns + ")");
    }
}

// Must match kSchemaSql. CheckDatabase refuses a file that lacks a table named here, and it runs
// before CreateAddedTables; a later table therefore belongs in AddedTables, or older files would
// be refused before they could get it.
const std::vector<TableDef> &SchemaTables() {
    static const std::vector<TableDef> tables = {
        {"wsit", {"wid", "tid", "nam", "url", "tag"}},
        {"urls", {"uid", "wid", "url", "act", "met", "tag", "onu"}},
        {"nves", {"eid", "uid", "nam", "val", "iid", "flg"}},
        {"opts", {"eid", "onam", "oval"}},
        {"tmps", {"tid", "tnam", "utid", "uid", "tag"}},
        {"itms", {"iid", "tid", "inam"}},
        {"prds", {"pid", "tid", "pnam"}},
        {"nvds", {"pid", "iid", "val"}},
        {"logs", {"pid", "wid", "swi", "flg", "dating"}},
    };
    return tables;
}

void CreateSchema(Connection &conn) {
    // Outside the try: if begin fails, for instance because a transaction is already open, there
    // is nothing of ours to roll back.
    conn.ExecScript("begin");
    try {
        conn.ExecScript(kSchemaSql);
        // A commit that fails may leave the transaction open, so it too leads to the rollback.
        conn.ExecScript("commit");
    } catch (...) {
        try {
            conn.ExecScript("rollback");
        } catch (...) {
        }
        throw;
    }
}

void CreateDatabaseFile(const std::string &path) {
    std::error_code ec;
    // With ec this does not throw; a path that cannot be examined counts as absent and goes on to
    // Open.
    if (std::filesystem::exists(path, ec)) {
        throw DbError("The file already exists; nothing was changed: " + path, "");
    }
    Connection conn;
    // Journal settings stay on by default here, so they are applied before any table is made.
    conn.Open(path, /*create=*/true);
    CreateSchema(conn);
    CreateAddedTables(conn);
}
