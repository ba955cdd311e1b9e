#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/services.h"
#include "tests/support/tempfolder.h"

// A temp folder holding a new database with the schema, with the shared services created
// and dm connected to it.
class TestDatabase {
  public:
    TestDatabase();
    const std::filesystem::path &Folder() const { return folder_.Path(); }
    std::string Path() const { return (folder_.Path() / "data.mdb").string(); }

  private:
    TempFolder folder_;
    std::unique_ptr<SharedServices> services_;
};
