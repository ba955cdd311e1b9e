#include "store/dbopen.h"

#include "store/connection.h"
#include "store/dbcheck.h"
#include "store/schema.h"

std::optional<DatabaseLock> OpenProgramDatabase(Connection &conn, const std::string &path,
                                                bool lock) {
    CheckFileWritable(path);
    conn.Open(path, false, false);
    // Any SQLite file opens: a file of another program, a damaged or empty one, or one that
    // cannot be written would only fail later, in the middle of a command.
    try {
        std::optional<DatabaseLock> held;
        if (lock)
            held.emplace(path);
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
