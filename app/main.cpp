#include <memory>

#include "app/application.h"
#include "app/initapp.h"
#include "app/services.h"
#include "ui/main/ustart.h"

int main(int argc, char *argv[]) {
    TApplication app(argc, argv);
    std::unique_ptr<SharedServices> services;
    if (!InitApp(services))
        return 0;
    SetApplicationNames();
    ConnectServices();
    return RunMainWindow();
}
