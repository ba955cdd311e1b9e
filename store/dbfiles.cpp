#include "store/dbfiles.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include "store/connection.h"

bool IsDatabaseFile(const Connection &conn, const std::string &path) {
    sqlite3 *db = conn.Handle();
    const char *main = db ? sqlite3_db_filename(db, "main") : nullptr;
    struct stat named {};
    if (!main || !*main || stat(path.c_str(), &named) != 0)
        return false;
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        struct stat own {};
        if (stat((std::string(main) + suffix).c_str(), &own) == 0 && own.st_dev == named.st_dev &&
            own.st_ino == named.st_ino)
            return true;
    }
    return false;
}

std::string DatabaseFileRefusal(const std::string &path) {
    return path + " is a file of the program's database; choose another file";
}
