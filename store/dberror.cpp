#include "store/dberror.h"

#include <sqlite3.h>

DbError SqliteFailure(int rc, const std::string &message, const std::string &statement) {
    switch (rc & 0xff) {
        case SQLITE_FULL:
            return DbError("The disk is full.", "");
        case SQLITE_READONLY:
            return DbError("The file is read-only.", "");
        case SQLITE_IOERR:
            return DbError("The file could not be written or read (" + message + ").", "");
        default:
            return DbError(message, statement);
    }
}
