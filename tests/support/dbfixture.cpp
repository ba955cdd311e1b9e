/*
 * Creates the file before dm opens it, with the services made in between.
 */
#include "tests/support/dbfixture.h"

#include "app/udm.h"
#include "store/schema.h"

TestDatabase::TestDatabase() {
    CreateDatabaseFile(Path());
    services_ = std::make_unique<SharedServices>();
    dm->conn.Open(Path());
}
