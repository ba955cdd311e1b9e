#pragma once

#include <memory>

class SharedServices;

// Builds the shared services and opens "data.mdb" in the current folder. On failure shows
// "Can not connect to database." with the reason as its detail text and returns false.
// The services live as long as the returned holder.
bool InitApp(std::unique_ptr<SharedServices> &services);

// Opens the database file by its bare name in the current folder and checks that it holds
// the program's tables and can be written; throws DbError and leaves dm->conn closed.
void OpenDatabase();
