// quillmate-demo-site [PORT] [--test-hook]: serves the demo website on 127.0.0.1 until it
// is interrupted (Ctrl+C) or terminated.
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

#include "demo/demosite.h"
#include "qm_version.h"

namespace {

// Returns rc so that main can print and leave in one statement. Help that was asked for goes to
// stdout, a usage error to stderr.
int Usage(int rc) {
    std::fprintf(rc ? stderr : stdout,
                 "usage: quillmate-demo-site [PORT] [--test-hook]\n"
                 "  PORT         port on 127.0.0.1 (default %d)\n"
                 "  --test-hook  serve /test/image-text, the characters of the last validation\n"
                 "               image (for automated tests only)\n"
                 "  --help       show this text\n"
                 "  --version    show the version\n",
                 DemoSite::kDefaultPort);
    return rc;
}

}  // namespace

int main(int argc, char *argv[]) {
    int port = DemoSite::kDefaultPort;
    DemoSiteOptions options;
    bool portGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help")
            return Usage(0);
        if (arg == "--version") {
            std::printf("quillmate-demo-site %s\n", QM_VERSION);
            return 0;
        }
        if (arg == "--test-hook") {
            options.testHook = true;
            continue;
        }
        // used receives how many characters stoi read. For "80x" it is 2 of 3, so the argument is
        // refused below.
        std::size_t used = 0;
        int value = 0;
        try {
            value = std::stoi(arg, &used);
        } catch (const std::exception &) {
            // When stoi throws, value is still 0, so even an empty argument, whose size equals
            // used, fails the range test.
            used = 0;
        }
        if (portGiven || used != arg.size() || value < 1 || value > 65535)
            return Usage(2);
        port = value;
        portGiven = true;
    }

    // The signals are taken by sigwait below, in this thread, not by a handler.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    // Must happen before Start: new threads inherit the signal mask, and a server thread with
    // these signals unblocked could receive one and end the process without Stop. sigwait also
    // needs them blocked.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    DemoSite site(options);
    try {
        site.Start(port);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "quillmate-demo-site: %s\n", e.what());
        return 1;
    }
    std::printf("Quillmate demo site on %s (Ctrl+C ends it)\n", site.Url().c_str());
    if (options.testHook)
        std::printf("Test hook on: %s tells the last image's characters\n",
                    site.Url("/test/image-text").c_str());
    // Output to a pipe or file is buffered, and the thread now waits; without the flush a program
    // reading the address would not see it yet.
    std::fflush(stdout);
    int sig = 0;
    // Sleeps here until one of the three signals arrives, while the site's own threads serve.
    sigwait(&signals, &sig);
    site.Stop();
    return 0;
}
