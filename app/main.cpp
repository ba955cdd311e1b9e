#include <cstdio>
#include <cstring>
#include <memory>

#include "app/application.h"
#include "app/initapp.h"
#include "app/services.h"
#include "browser/browserenv.h"
#include "qm_version.h"
#include "ui/main/windowservices.h"

namespace {

constexpr const char *kUsage =
    "usage: quillmate [--help] [--version]\n"
    "Fills in and submits web forms on many websites. Opens the database data.mdb in the\n"
    "current folder (quillmate-newdb makes one); quillmate-run sends the same runs without\n"
    "a window. See quillmate(1).\n";

}  // namespace

int main(int argc, char *argv[]) {
    // Answered before any window or display is needed; Qt's own options pass through.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("quillmate %s\n", QM_VERSION);
            return 0;
        }
    }
    PrepareBrowserEnvironment();
    Application app(argc, argv);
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
