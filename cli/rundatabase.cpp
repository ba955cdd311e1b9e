#include "cli/rundatabase.h"

#include <unistd.h>

#include <stdexcept>

#include "app/udm.h"
#include "store/dberror.h"

RunDatabase::RunDatabase(const std::string &path, bool exclusive) {
    dm->conn.Close();
    if (access(path.c_str(), F_OK) != 0)
        throw DbError("There is no database " + path + " (quillmate-newdb makes one).", "");
    // A command that writes takes the programs' own lock: a window and a run never send
    // from one database together.
    try {
        // What only reads opens the file for reading: on a read-only file, and beside a
        // program that writes.
        if (exclusive)
            lock_ = OpenProgramDatabase(dm->conn, path, true);
        else
            OpenProgramDatabaseForReading(dm->conn, path);
    } catch (const DatabaseInUse &) {
        throw std::runtime_error(
            "The database is open in another Quillmate program (a window or a run).");
    }
}

RunDatabase::~RunDatabase() {
    // Closed before the lock goes, so that no other program opens a file still in use.
    dm->conn.Close();
}
