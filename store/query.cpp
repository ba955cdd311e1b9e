#include "store/query.h"

#include <sqlite3.h>

#include "store/connection.h"
#include "store/dberror.h"

void StmtDeleter::operator()(sqlite3_stmt *s) const {
    sqlite3_finalize(s);
}

Query::~Query() {
    Close();
}

void Query::Close() {
    // Reset, not finalized: the statement stays in cache_ for the next use but no longer holds its
    // result set open.
    if (current_)
        sqlite3_reset(current_);
    current_ = nullptr;
    eof_ = true;
}

sqlite3_stmt *Query::Prepare(std::string_view sql, const SqlParams &params) {
    Close();
    sqlite3 *db = conn_.Handle();
    std::string text(sql);
    if (!db)
        throw DbError("not connected", text);
    // A command chosen while another statement waits for a lock would re-enter SQLite
    // from inside its wait.
    if (conn_.BusyWaiting())
        throw DbError("The database is busy; try again.", text);
    auto it = cache_.find(text);
    if (it == cache_.end()) {
        sqlite3_stmt *raw = nullptr;
        const int rc =
            sqlite3_prepare_v2(db, text.data(), static_cast<int>(text.size()), &raw, nullptr);
        if (rc != SQLITE_OK)
            throw SqliteFailure(rc, sqlite3_errmsg(db), text);
        // A small cache: statements are few and fixed, but guard against unbounded growth.
        if (cache_.size() > 64)
            cache_.clear();
        it = cache_.emplace(text, StmtPtr(raw)).first;
    }
    sqlite3_stmt *stmt = it->second.get();
    sqlite3_clear_bindings(stmt);
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(stmt)) {
        throw DbError("wrong number of parameters", text);
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        const int idx = static_cast<int>(i) + 1;
        int rc = SQLITE_OK;
        if (auto *n = std::get_if<std::int64_t>(&params[i])) {
            rc = sqlite3_bind_int64(stmt, idx, *n);
        } else if (auto *s = std::get_if<std::string>(&params[i])) {
            rc = sqlite3_bind_text(stmt, idx, s->data(), static_cast<int>(s->size()),
                                   SQLITE_TRANSIENT);
        } else if (auto *b = std::get_if<SqlBlob>(&params[i])) {
            rc = sqlite3_bind_blob(stmt, idx, b->bytes.data(), static_cast<int>(b->bytes.size()),
                                   SQLITE_TRANSIENT);
        } else {
            rc = sqlite3_bind_null(stmt, idx);
        }
        if (rc != SQLITE_OK)
            throw DbError(sqlite3_errmsg(db), text);
    }
    current_ = stmt;
    currentSql_ = std::move(text);
    return stmt;
}

void Query::Step() {
    const int rc = sqlite3_step(current_);
    if (rc == SQLITE_ROW) {
        eof_ = false;
    } else if (rc == SQLITE_DONE) {
        eof_ = true;
    } else {
        std::string msg = sqlite3_errmsg(conn_.Handle());
        Close();
        throw SqliteFailure(rc, msg, currentSql_);
    }
}

void Query::Open(std::string_view sql, const SqlParams &params) {
    Prepare(sql, params);
    Step();
}

void Query::Exec(std::string_view sql, const SqlParams &params) {
    Prepare(sql, params);
    Step();
    Close();
}

void Query::Next() {
    // Stepping a finished statement again would restart it from its first row.
    if (!current_ || eof_)
        return;
    Step();
}

int Query::FieldCount() const {
    return current_ ? sqlite3_column_count(current_) : 0;
}

int Query::FieldIndex(std::string_view name) const {
    const int n = FieldCount();
    for (int i = 0; i < n; ++i) {
        const char *col = sqlite3_column_name(current_, i);
        // Case is ignored, and the first of several equal names wins.
        if (col && sqlite3_stricmp(col, std::string(name).c_str()) == 0)
            return i;
    }
    throw DbError("no such field: " + std::string(name), currentSql_);
}

void Query::CheckRow(int pos) const {
    if (!current_ || eof_)
        throw DbError("no current row", currentSql_);
    // With three columns, positions 0 to 2 pass; SQLite leaves reads outside that range undefined.
    if (pos < 0 || pos >= FieldCount()) {
        throw DbError("no field at position " + std::to_string(pos), currentSql_);
    }
}

bool Query::IsNull(int pos) const {
    CheckRow(pos);
    return sqlite3_column_type(current_, pos) == SQLITE_NULL;
}

std::int64_t Query::Int(int pos) const {
    CheckRow(pos);
    return sqlite3_column_int64(current_, pos);
}

std::string Query::Str(int pos) const {
    CheckRow(pos);
    if (sqlite3_column_type(current_, pos) == SQLITE_BLOB) {
        const auto *b = static_cast<const char *>(sqlite3_column_blob(current_, pos));
        const int n = sqlite3_column_bytes(current_, pos);
        return b ? std::string(b, static_cast<std::size_t>(n)) : std::string();
    }
    const auto *p = sqlite3_column_text(current_, pos);
    const int len = sqlite3_column_bytes(current_, pos);
    return p ? std::string(reinterpret_cast<const char *>(p), static_cast<std::size_t>(len))
             : std::string();
}

std::int64_t Query::LastInsertId() const {
    return conn_.LastInsertId();
}

int Query::Changes() const {
    return conn_.Handle() ? sqlite3_changes(conn_.Handle()) : 0;
}
