#pragma once

#include <optional>
#include <string>

#include "store/dbopen.h"

// The database of a command, open on dm->conn for the object's life. The file must exist
// (it is never created) and be the program's own, as at the program's start. A command
// that writes holds the database's lock as the program does, so that it never runs while
// a window or another run has the file.
class RunDatabase {
  public:
    // Throws DbError, or std::runtime_error when another program holds the file.
    RunDatabase(const std::string &path, bool exclusive);
    ~RunDatabase();
    RunDatabase(const RunDatabase &) = delete;
    RunDatabase &operator=(const RunDatabase &) = delete;

  private:
    std::optional<DatabaseLock> lock_;
};
