#pragma once

#include <optional>
#include <string>

#include "store/dblock.h"

class Connection;

// Opens the program's own database file on conn, as the program and its command line both
// do. A file or folder that cannot be written is refused before anything is opened, so a
// refused file is left exactly as it was; then the nine tables are checked, the journal
// settings switched on and the added tables made where missing. With lock, the programs'
// lock on the file is taken first, and DatabaseInUse is thrown when another program has it. conn is
// closed again on any error.
std::optional<DatabaseLock> OpenProgramDatabase(Connection &conn, const std::string &path,
                                                bool lock);

// Opens the program's database for reading only: nothing of it is written or checked for
// writing, so it opens on a read-only file and beside a program that writes. The tables
// are checked; conn is closed again on any error.
void OpenProgramDatabaseForReading(Connection &conn, const std::string &path);
