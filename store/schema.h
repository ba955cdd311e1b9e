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

// The tables added beside the nine: the success checks of URLs, the outcome text of the
// last submission per product and website, the forms' encodings, the elements' meanings and
// the bindings the user made by hand.
const std::vector<TableDef> &AddedTables();

// Creates the added tables that are missing; the nine tables and any data stay untouched,
// so a file made before they existed keeps working. Throws DbError when a table of that
// name exists without the expected columns.
void CreateAddedTables(Connection &conn);

// On a file opened for reading only: each added table the file does not have yet is made
// an empty temporary one, so that what reads it finds nothing instead of failing. The file
// is not changed.
void ShadowMissingAddedTables(Connection &conn);

// Creates a new database file with the schema and the added tables. Throws DbError when the file
// already exists (nothing is overwritten) or cannot be created.
void CreateDatabaseFile(const std::string &path);
