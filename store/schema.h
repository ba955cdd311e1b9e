#pragma once

#include <string>
#include <vector>

class Connection;

// The nine tables of the program's database with their columns, in creation order.
struct TableDef {
    std::string name;
    std::vector<std::string> columns;
};
const std::vector<TableDef> &SchemaTables();

// Creates the tables and their indexes on an empty database.
void CreateSchema(Connection &conn);

// Creates a new database file with the schema. Throws DbError when the file already
// exists (nothing is overwritten) or cannot be created.
void CreateDatabaseFile(const std::string &path);
