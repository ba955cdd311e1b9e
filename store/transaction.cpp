#include "store/transaction.h"

#include "store/connection.h"

Transaction::Transaction(Connection &conn) : conn_(conn) {
    conn_.ExecScript("savepoint qm_change");
}

Transaction::~Transaction() {
    if (!open_)
        return;
    try {
        conn_.ExecScript("rollback to qm_change; release qm_change");
    } catch (...) {
        // The error that brought us here is the one the user sees.
    }
}

void Transaction::Commit() {
    conn_.ExecScript("release qm_change");
    open_ = false;
}
