#include <memory>

#include "app/application.h"
#include "app/initapp.h"
#include "app/services.h"
#include "ui/main/ustart.h"

int main(int argc, char *argv[]) {
    TApplication app(argc, argv);
    // The lock outlives the services, so the database is closed before another program may
    // open it.
    std::unique_ptr<DatabaseLock> lock;
    std::unique_ptr<SharedServices> services;
    if (!InitApp(services, lock))
        return 0;
    SetApplicationNames();
    ConnectServices();
    return RunMainWindow();
}
