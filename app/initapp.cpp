#include "app/initapp.h"

#include "app/msgbox.h"
#include "app/services.h"
#include "app/udm.h"
#include "store/dberror.h"

void OpenDatabase() {
    dm->conn.Close();
    // The bare name: the file is looked for in the current folder of the process.
    dm->conn.Open(Tdm::kDatabaseFile);
}

bool InitApp(std::unique_ptr<SharedServices> &services) {
    services = std::make_unique<SharedServices>();
    try {
        OpenDatabase();
    } catch (const std::exception &) {
        MsgBox(nullptr, "Can not connect to database.", "Error", QMessageBox::Warning,
               QMessageBox::Ok | QMessageBox::Cancel);
        return false;
    }
    return true;
}
