#pragma once

#include <string>

class Connection;

// Before opening: the file and its folder must be writable by this process, since the log
// files of the database are made beside it. Refusing here leaves nothing behind (opening a
// read-only file in log mode would leave its two log files in the folder). Throws DbError.
void CheckFileWritable(const std::string &path);

// Checks that an open database is the program's own and can be written: the nine tables
// with all their columns exist, and a write can be started and undone. Throws DbError
// whose message says what is wrong. Changes nothing in the file.
void CheckDatabase(Connection &conn);
// The tables alone, for a database opened for reading.
void CheckTables(Connection &conn);
