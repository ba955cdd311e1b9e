#pragma once

#include <string>

struct sqlite3;

// Library-wide SQLite settings, made once before the first connection opens: single-thread
// mode (every database call is made on the user-interface thread, so the library's own
// mutexes only cost time) and no memory statistics (a global counter on every allocation).
// Without effect when the library was already in use.
void ConfigureSqlite();

// Settings of one connection, made when it opens: write-ahead logging, so that readers never
// wait for a writer and a write costs no journal file of its own (the mode is kept in the
// file, so this switches an older file once), and full sync, so that a committed row
// survives a crash. Throws DbError when the file cannot be read.
void ApplyJournalSettings(sqlite3 *db);

// The journal mode the connection's file is in ("wal", "delete", ...).
std::string JournalMode(sqlite3 *db);
