#pragma once

#include <memory>
#include <string>

struct sqlite3;

// One SQLite connection. Opening never creates a missing file unless asked to, so a
// missing database is reported instead of silently replaced by an empty one.
class Connection {
  public:
    Connection() = default;
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Throws DbError when the file is missing, locked or not a database. The connection
    // writes ahead to a log beside the file, with full sync (ApplyJournalSettings).
    void Open(const std::string &path, bool create = false);
    void Close();
    bool Connected() const { return db_ != nullptr; }

    // Runs one or more statements without parameters (schema creation).
    void ExecScript(const std::string &sql);
    long long LastInsertId() const;
    sqlite3 *Handle() const { return db_; }

  private:
    sqlite3 *db_ = nullptr;
};
