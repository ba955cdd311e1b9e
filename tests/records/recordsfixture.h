#pragma once

#include <gtest/gtest.h>

#include <string>

#include "store/connection.h"
#include "store/query.h"
#include "store/schema.h"
#include "tests/support/tablerows.h"
#include "tests/support/tempfolder.h"

// A new database file with the schema in a temp folder, on a connection of its own. The
// shared services are never made: the records functions get only what a test passes them.
struct BareDatabase {
    BareDatabase() {
        CreateDatabaseFile(Path());
        conn.Open(Path());
    }
    std::string Path() const { return (folder.Path() / "data.mdb").string(); }

    TempFolder folder;
    Connection conn;
};

// Tests of the records functions on a bare database: q is the query they are given; the
// rows the tests write and read go through a query of their own.
class RecordsTest : public ::testing::Test, protected BareDatabase, protected TableRows {
  protected:
    RecordsTest() : TableRows(conn) {}

    Query q{conn};
};
