#include "app/initapp.h"

#include "app/msgbox.h"
#include "app/services.h"
#include "app/udm.h"
#include "store/dbopen.h"

DatabaseLock OpenDatabase() {
    dm->conn.Close();
    // The bare name: the file is looked for in the current folder of the process.
    return std::move(*OpenProgramDatabase(dm->conn, Tdm::kDatabaseFile, true));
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
