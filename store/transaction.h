#pragma once

#include "store/connection.h"

// All or nothing for a change made of several statements: the statements between the
// constructor and Commit() take effect together; leaving the scope without Commit() (an
// exception on the way) undoes them. Built on a savepoint, so it also nests inside an
// outer transaction.
class Transaction {
  public:
    explicit Transaction(Connection &conn) : conn_(conn) {
        conn_.ExecScript("savepoint qm_change");
    }
    ~Transaction() {
        if (done_)
            return;
        try {
            conn_.ExecScript("rollback to qm_change; release qm_change");
        } catch (...) {
            // The database already ended the transaction itself; nothing is left to undo.
        }
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void Commit() {
        conn_.ExecScript("release qm_change");
        done_ = true;
    }

  private:
    Connection &conn_;
    bool done_ = false;
};
