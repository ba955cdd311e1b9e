#include "tests/support/dbfixture.h"

#include <stdlib.h>

#include <stdexcept>

#include "app/udm.h"
#include "store/schema.h"

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qmtest-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temp folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

TestDatabase::TestDatabase() {
    CreateDatabaseFile(Path());
    services_ = std::make_unique<SharedServices>();
    dm->conn.Open(Path());
}
