#pragma once

#include <memory>

#include "store/dblock.h"

class SharedServices;

// Builds the shared services and opens "data.mdb" in the current folder, holding its lock
// so that no second program opens it. On failure (also when another program has the file
// open) shows "Can not connect to database." with the reason as its detail text and returns
// false. The services live as long as the holder, the lock as long as its holder: declare the
// lock's holder first, so that it outlives the services and their connection.
bool InitApp(std::unique_ptr<SharedServices> &services, std::unique_ptr<DatabaseLock> &lock);

// Opens the database file by its bare name in the current folder and checks that it holds
// the program's tables and can be written; throws DbError (DatabaseInUse when another
// program holds the file) and leaves dm->conn closed. Returns the file's lock.
DatabaseLock OpenDatabase();
