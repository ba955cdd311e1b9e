#include "store/readtxn.h"

#include <sqlite3.h>

#include "store/connection.h"

ReadTransaction::ReadTransaction(Connection &conn) : conn_(conn) {
    conn_.ExecScript("begin");
    open_ = true;
}

ReadTransaction::~ReadTransaction() {
    // An error may already have ended the transaction; a rollback without one would fail.
    if (open_ && conn_.Connected() && !sqlite3_get_autocommit(conn_.Handle())) {
        try {
            conn_.ExecScript("rollback");
        } catch (...) {
        }
    }
}

void ReadTransaction::End() {
    if (!open_)
        return;
    open_ = false;
    // Commit, not rollback: nothing is meant to be written, but should anything have been,
    // it is kept rather than silently dropped.
    if (conn_.Connected() && !sqlite3_get_autocommit(conn_.Handle()))
        conn_.ExecScript("commit");
}
