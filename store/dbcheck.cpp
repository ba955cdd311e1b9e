#include "store/dbcheck.h"

#include <sqlite3.h>

#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "store/connection.h"
#include "store/dberror.h"
#include "store/query.h"
#include "store/schema.h"

namespace {

std::set<std::string> ColumnsOf(Connection &conn, const std::string &table) {
    std::set<std::string> columns;
    Query q(conn);
    for (q.Open("select name from pragma_table_info(?)", {table}); !q.Eof(); q.Next())
        columns.insert(q.Str(0));
    return columns;
}

// A read-only file opens without complaint, and a read-only folder only fails once the
// first write needs its journal: start a write and undo it, so that either shows now.
void CheckWritable(Connection &conn) {
    if (sqlite3_db_readonly(conn.Handle(), "main") == 1)
        throw DbError("The file is read-only.", "");
    conn.ExecScript("savepoint qm_write_check");
    try {
        conn.ExecScript("create table main.qm_write_check (x)");
    } catch (const DbError &e) {
        conn.ExecScript("rollback to qm_write_check; release qm_write_check");
        throw DbError("The database cannot be written: " + e.Message(), "");
    }
    conn.ExecScript("rollback to qm_write_check; release qm_write_check");
}

}  // namespace

void CheckTables(Connection &conn) {
    for (const TableDef &table : SchemaTables()) {
        const std::set<std::string> columns = ColumnsOf(conn, table.name);
        if (columns.empty())
            throw DbError("The table \"" + table.name + "\" is missing.", "");
        for (const std::string &column : table.columns) {
            if (!columns.count(column)) {
                throw DbError(
                    "The column \"" + column + "\" of the table \"" + table.name + "\" is missing.",
                    "");
            }
        }
    }
}

void CheckFileWritable(const std::string &path) {
    // A missing file is left to the open, which reports it in its own words.
    if (access(path.c_str(), F_OK) != 0)
        return;
    if (access(path.c_str(), W_OK) != 0)
        throw DbError("The file is read-only.", "");
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty())
        folder = ".";
    if (access(folder.c_str(), W_OK) != 0)
        throw DbError("The folder of the file is read-only.", "");
}

void CheckDatabase(Connection &conn) {
    CheckTables(conn);
    CheckWritable(conn);
}
