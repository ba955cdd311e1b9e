#pragma once

#include <functional>
#include <memory>
#include <string>

#include "store/busywait.h"

struct sqlite3;

// One SQLite connection. Opening never creates a missing file unless asked to, so a
// missing database is reported instead of silently replaced by an empty one.
class Connection {
  public:
    Connection() = default;
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Throws DbError when the file is missing, locked or not a database. Unless told not to,
    // the connection writes ahead to a log beside the file, with full sync; a caller that must
    // first make sure the file is its own (switching the mode writes to it) passes false and
    // calls UseJournalSettings() afterwards.
    void Open(const std::string &path, bool create = false, bool journal = true);
    // Opens an existing database for reading only: nothing is ever written to it, and it
    // reads beside a program that writes. A file the process may not write is read as it
    // stands when no log of writes is left beside it.
    void OpenForReading(const std::string &path);
    void UseJournalSettings();
    void Close();
    bool Connected() const { return db_ != nullptr; }

    // Runs one or more statements without parameters (schema creation).
    void ExecScript(const std::string &sql);
    long long LastInsertId() const;
    sqlite3 *Handle() const { return db_; }

    // Runs while a statement waits for another program's lock (window events).
    void SetEventPump(std::function<void()> pump) { busy_.SetEventPump(std::move(pump)); }
    void SetBusyLimit(std::chrono::milliseconds limit) { busy_.SetLimit(limit); }
    // True while window events run inside such a wait; no statement may start then.
    bool BusyWaiting() const { return busy_.Waiting(); }

  private:
    sqlite3 *db_ = nullptr;
    BusyWait busy_;
};
