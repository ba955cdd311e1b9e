#pragma once

#include <memory>

class SharedServices;

// Builds the shared services and opens "data.mdb" in the current folder. On failure shows
// "Can not connect to database." and returns false. The services live as long as the
// returned holder.
bool InitApp(std::unique_ptr<SharedServices> &services);

// Opens the database file by its bare name in the current folder; throws DbError.
void OpenDatabase();
