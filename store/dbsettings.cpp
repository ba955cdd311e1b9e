#include "store/dbsettings.h"

#include <sqlite3.h>

#include "store/dberror.h"

void ConfigureSqlite() {
    static const bool configured = [] {
        // Both fail harmlessly (SQLITE_MISUSE) once the library has been initialised.
        sqlite3_config(SQLITE_CONFIG_SINGLETHREAD);
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}

namespace {

// Runs one pragma and returns the first column of its first row ("" when it has none).
std::string Pragma(sqlite3 *db, const char *sql) {
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw DbError(sqlite3_errmsg(db), sql);
    std::string value;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        if (const auto *text = sqlite3_column_text(stmt, 0))
            value = reinterpret_cast<const char *>(text);
    }
    const bool ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
    std::string msg = ok ? std::string() : sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    if (!ok)
        throw DbError(msg, sql);
    return value;
}

}  // namespace

void ApplyJournalSettings(sqlite3 *db) {
    // A file that cannot take the log (read-only, or its folder is) stays in its own mode
    // and is still usable.
    Pragma(db, "pragma journal_mode=wal");
    Pragma(db, "pragma synchronous=full");
}

std::string JournalMode(sqlite3 *db) {
    return Pragma(db, "pragma journal_mode");
}
