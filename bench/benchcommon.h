#pragma once

// The set-up every benchmark program shares: windows offscreen, and a new database of its
// own in a temp folder.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/services.h"
#include "store/query.h"
#include "tests/support/tempfolder.h"

namespace bench {

// Windows go to the offscreen platform unless the environment names another; call before
// the application object is made.
void UseOffscreenByDefault();

// A new database with the schema in a temp folder, with the shared services created and dm
// connected to it for as long as this object lives.
class BenchDatabase {
  public:
    BenchDatabase();
    const std::filesystem::path &Folder() const { return folder_.Path(); }

  private:
    TempFolder folder_;
    std::unique_ptr<SharedServices> services_;
};

// As in the program: windows keep running while a request waits.
void PumpEventsWhileRequestsWait();

// Runs a statement on dm's query and returns the key of the row it inserted.
long long Insert(const std::string &sql, const SqlParams &params);

// Seconds since then.
double SecondsSince(std::chrono::steady_clock::time_point start);

}  // namespace bench
