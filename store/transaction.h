#pragma once

#include <string>

class Connection;

// All or nothing for a command that changes data with several statements: the changes
// stay only when Commit() was reached; leaving the scope without it (an error) undoes them.
// Built on a savepoint, so it also nests inside a transaction that is already open.
class Transaction {
  public:
    explicit Transaction(Connection &conn);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void Commit();

  private:
    Connection &conn_;
    bool open_ = true;
};
