#include "store/dbopen.h"

#include <unistd.h>

#include "store/connection.h"
#include "store/dbcheck.h"
#include "store/schema.h"

void OpenProgramDatabaseForReading(Connection &conn, const std::string &path) {
    conn.OpenForReading(path);
    try {
        CheckTables(conn);
        // A file no program of this version wrote yet lacks the newer tables.
        ShadowMissingAddedTables(conn);
    } catch (...) {
        conn.Close();
        throw;
    }
}

std::optional<DatabaseLock> OpenProgramDatabase(Connection &conn, const std::string &path,
                                                bool lock) {
    CheckFileWritable(path);
    // The lock comes before the connection: a refused lock closes its descriptor of the
    // file, which must not drop the locks of a connection already open on it. A missing
    // file is left to the open, which says so in its own words.
    std::optional<DatabaseLock> held;
    if (lock && access(path.c_str(), F_OK) == 0)
        held.emplace(path);
    conn.Open(path, false, false);
    // Any SQLite file opens: a file of another program, a damaged or empty one, or one that
    // cannot be written would only fail later, in the middle of a command.
    try {
        CheckDatabase(conn);
        conn.UseJournalSettings();
        // A file made before the added tables gets them now; nothing else changes.
        CreateAddedTables(conn);
        return held;
    } catch (...) {
        conn.Close();
        throw;
    }
}
