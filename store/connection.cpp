#include "store/connection.h"

#include <sqlite3.h>
#include <unistd.h>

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

namespace {

// A path as a file: address; SQLite's parser needs "%", "?" and "#" escaped.
std::string FileUri(const std::string &path) {
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[static_cast<unsigned char>(c) >> 4];
            uri += kHex[static_cast<unsigned char>(c) & 15];
        } else {
            uri += c;
        }
    }
    return uri;
}

}  // namespace

void Connection::OpenForReading(const std::string &path) {
    Close();
    ConfigureSqlite();
    std::string error;
    for (const bool asItStands : {false, true}) {
        // A read-only file in a folder the process may not write has no index of its log
        // of writes to share; with no log left it is read as it stands, without locks.
        if (asItStands && access((path + "-wal").c_str(), F_OK) == 0)
            break;
        const std::string name = asItStands ? FileUri(path) + "?immutable=1" : path;
        sqlite3 *db = nullptr;
        int rc = sqlite3_open_v2(
            name.c_str(), &db, SQLITE_OPEN_READONLY | (asItStands ? SQLITE_OPEN_URI : 0), nullptr);
        // SQLite reads the file lazily: touch it now so a damaged file fails here.
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            db_ = db;
            busy_.Install(db_);
            return;
        }
        error = (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + std::string(" (") + path + ")";
        sqlite3_close(db);
        const int primary = rc & 0xff;
        if (primary != SQLITE_READONLY && primary != SQLITE_CANTOPEN)
            break;
    }
    throw DbError(error, "");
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
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errmsg(db_);
        sqlite3_free(err);
        throw SqliteFailure(rc, msg, sql);
    }
}

long long Connection::LastInsertId() const {
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}
