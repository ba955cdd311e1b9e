#include "app/initapp.h"

#include "app/msgbox.h"
#include "app/services.h"
#include "app/udm.h"
#include "store/dbcheck.h"
#include "store/dberror.h"
#include "store/schema.h"

DatabaseLock OpenDatabase() {
    dm->conn.Close();
    // The bare name: the file is looked for in the current folder of the process.
    // The log mode is switched on only once the file is known to be the program's own, so
    // a file that is refused is left exactly as it was.
    CheckFileWritable(Tdm::kDatabaseFile);
    dm->conn.Open(Tdm::kDatabaseFile, false, false);
    // Any SQLite file opens: a file of another program, a damaged or empty one, or one that
    // cannot be written would only fail later, in the middle of a command. The lock is taken
    // once the file is known to exist, so a missing file leaves no lock file behind.
    try {
        DatabaseLock lock(Tdm::kDatabaseFile);
        CheckDatabase(dm->conn);
        dm->conn.UseJournalSettings();
        // A file made before the added tables gets them now; nothing else changes.
        CreateAddedTables(dm->conn);
        return lock;
    } catch (...) {
        dm->conn.Close();
        throw;
    }
}

bool InitApp(std::unique_ptr<SharedServices> &services, std::unique_ptr<DatabaseLock> &lock) {
    lock.reset();
    services = std::make_unique<SharedServices>();
    try {
        lock = std::make_unique<DatabaseLock>(OpenDatabase());
    } catch (const std::exception &e) {
        // The reason is the box's second line: a file held by another window, a missing or
        // foreign file each need a different step from the user.
        const QString reason = QString::fromUtf8(e.what());
        MsgBoxWithCause(nullptr, "Can not connect to database.", reason, "Error",
                        QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel, reason);
        return false;
    }
    return true;
}
