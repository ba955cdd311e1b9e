#include "cli/rundatabase.h"

#include <unistd.h>

#include <stdexcept>

#include "app/udm.h"
#include "store/dbcheck.h"
#include "store/dberror.h"
#include "store/schema.h"

#include "store/dblock.h"

// The programs' own lock: a window and a run never send from one database together.
struct RunDatabase::Lock {
    DatabaseLock lock;
};

std::unique_ptr<RunDatabase::Lock> RunDatabase::TakeLock(const std::string &path) {
    try {
        return std::make_unique<Lock>(Lock{DatabaseLock(path)});
    } catch (const DatabaseInUse &) {
        throw std::runtime_error(
            "The database is open in another Quillmate program (a window or a run).");
    }
}

RunDatabase::RunDatabase(const std::string &path, bool exclusive) {
    dm->conn.Close();
    if (access(path.c_str(), F_OK) != 0)
        throw DbError("There is no database " + path + " (quillmate-newdb makes one).", "");
    // Refused before anything is opened, so a refused file is left as it was.
    CheckFileWritable(path);
    dm->conn.Open(path, false, false);
    try {
        // Taken once the file is known to exist, so a missing file leaves no lock behind.
        if (exclusive)
            lock_ = TakeLock(path);
        CheckDatabase(dm->conn);
        dm->conn.UseJournalSettings();
        // A file made before the added tables gets them now; nothing else changes.
        CreateAddedTables(dm->conn);
    } catch (...) {
        dm->conn.Close();
        throw;
    }
}

RunDatabase::~RunDatabase() {
    // Closed before the lock goes, so that no other program opens a file still in use.
    dm->conn.Close();
}
