#pragma once

#include <string>

class Connection;

// Whether a path names one of the open database's own files (the database, its write-ahead
// log or its shared-memory index), by any name of it. The program never reads or writes
// them as a user's file: closing a descriptor of such a file would drop the SQLite locks
// the program holds on it, and a report saved over the database would replace it.
bool IsDatabaseFile(const Connection &conn, const std::string &path);

// The refusal of a user's file that is one of the database's files.
std::string DatabaseFileRefusal(const std::string &path);
