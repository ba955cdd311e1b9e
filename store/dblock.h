#pragma once

#include <stdexcept>
#include <string>

// Thrown when another program holds the lock of a database file.
class DatabaseInUse : public std::runtime_error {
  public:
    DatabaseInUse() : std::runtime_error("The database is open in another Quillmate window.") {}
};

// Keeps one program per database file: an OS lock on a small file beside the database
// ("data.mdb.lock"), held as long as the object lives. The lock belongs to the open file,
// not to the process, so a second lock on the same database is refused even within one
// process, and the OS drops it when the holder ends in any way: a file left by a killed
// program does not block the next start. The file is removed again on release.
class DatabaseLock {
  public:
    // Takes the lock for the database at databasePath. Throws DatabaseInUse when another
    // holder has it, std::runtime_error when the lock file cannot be made.
    explicit DatabaseLock(const std::string &databasePath);
    ~DatabaseLock();
    DatabaseLock(DatabaseLock &&other) noexcept;
    DatabaseLock &operator=(DatabaseLock &&other) noexcept;
    DatabaseLock(const DatabaseLock &) = delete;
    DatabaseLock &operator=(const DatabaseLock &) = delete;

    // The lock file of a database: its path with ".lock" appended.
    static std::string LockPath(const std::string &databasePath);

  private:
    void Release() noexcept;

    int fd_ = -1;
    std::string path_;  // absolute, so a later change of the current folder does not matter
};
