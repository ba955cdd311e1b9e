#pragma once

class Connection;

// Checks that an open database is the program's own and can be written: the nine tables
// with all their columns exist, and a write can be started and undone. Throws DbError
// whose message says what is wrong. Changes nothing in the file.
void CheckDatabase(Connection &conn);
