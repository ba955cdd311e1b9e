#pragma once

#include <stdexcept>
#include <string>

// Thrown when another program holds the lock of a database file.
class DatabaseInUse : public std::runtime_error {
  public:
    DatabaseInUse() : std::runtime_error("The database is open in another Quillmate window.") {}
};

// Keeps one program per database file, however the file is named: an OS lock on the file
// itself, so a symbolic or hard link to it names the same lock. The lock is on a byte far
// beyond any that SQLite locks, so it never meets the database's own locks, and it belongs
// to the open file description, not the process: a second lock on the same file is refused
// even within one process, closing another descriptor of the file (a file dialog reading
// the folder) does not drop it, and the OS drops it when the holder ends in any way.
//
// The object keeps a descriptor of the database open for its life. Closing a descriptor of
// a file drops the process's POSIX locks on it, which include SQLite's: release the lock
// only after the database's connection is closed.
class DatabaseLock {
  public:
    // Takes the lock of the database file at databasePath, which must exist. Throws
    // DatabaseInUse when another holder has it, std::runtime_error when the file cannot
    // be opened.
    explicit DatabaseLock(const std::string &databasePath);
    ~DatabaseLock();
    DatabaseLock(DatabaseLock &&other) noexcept;
    DatabaseLock &operator=(DatabaseLock &&other) noexcept;
    DatabaseLock(const DatabaseLock &) = delete;
    DatabaseLock &operator=(const DatabaseLock &) = delete;

    // Whether a file is the locked database (the same device and inode), by any name.
    bool IsDatabase(const std::string &path) const;

  private:
    void Release() noexcept;

    int fd_ = -1;
};
