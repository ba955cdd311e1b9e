/*
 * Opens, configures and closes one SQLite handle and runs parameterless scripts on it. Open
 * installs the busy handler before its first read, so that read already waits for locks, and a
 * failure after that closes the handle again.
 */
#include "store/connection.h"

#include <sqlite3.h>

#include "store/dberror.h"
#include "store/dbsettings.h"

Connection::~Connection() {
    Close();
}

void Connection::Open(const std::string &path, bool create, bool journal) {
    Close();
    ConfigureSqlite();
    int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        // sqlite3_open_v2 usually hands back a handle even on failure, so the message is copied
        // out before the handle is closed.
        sqlite3_close(db);
        throw DbError(msg + " (" + path + ")", "");
    }
    db_ = db;
    busy_.Install(db_);
    // SQLite reads the file lazily: touch it now so a damaged file fails here.
    try {
        ExecScript("select count(*) from sqlite_master");
        if (journal)
            ApplyJournalSettings(db_);
    } catch (...) {
        Close();
        throw;
    }
}

void Connection::UseJournalSettings() {
    if (!db_)
        throw DbError("not connected", "");
    ApplyJournalSettings(db_);
}

void Connection::Close() {
    if (db_) {
        // The v2 close succeeds with statements still unfinalized; SQLite frees the connection
        // once the last is finalized.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void Connection::ExecScript(const std::string &sql) {
    if (!db_)
        throw DbError("not connected", sql);
    char *err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errmsg(db_);
        sqlite3_free(err);
        throw DbError(msg, sql);
    }
}

long long Connection::LastInsertId() const {
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}
