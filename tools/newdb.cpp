// quillmate-newdb [--sample] [FILE]: creates a new database with the program's nine
// tables, empty or (--sample) holding the sample data for the demo site. Refuses to touch
// an existing file, so running it twice loses nothing.
#include <cstdio>
#include <exception>
#include <string>

#include "qm_version.h"
#include "store/schema.h"
#include "tools/sampledata.h"

namespace {

int Usage(int rc) {
    std::fprintf(rc ? stderr : stdout,
                 "usage: quillmate-newdb [--sample] [FILE]   (default: data.mdb)\n"
                 "  --sample   fill it with sample data for the demo site at %s\n"
                 "             (started by quillmate-demo-site)\n"
                 "  --help     show this text\n"
                 "  --version  show the version\n",
                 sample::kDemoSite);
    return rc;
}

}  // namespace

int main(int argc, char *argv[]) {
    bool withSample = false;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help")
            return Usage(0);
        if (arg == "--version") {
            std::printf("quillmate-newdb %s\n", QM_VERSION);
            return 0;
        }
        if (arg == "--sample" && !withSample) {
            withSample = true;
        } else if (!arg.empty() && arg[0] != '-' && path.empty()) {
            path = arg;
        } else {
            return Usage(2);
        }
    }
    if (path.empty())
        path = "data.mdb";
    try {
        if (withSample)
            sample::CreateSampleDatabaseFile(path);
        else
            CreateDatabaseFile(path);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "quillmate-newdb: %s\n", e.what());
        return 1;
    }
    std::printf(withSample ? "Created %s with the sample data\n" : "Created %s\n", path.c_str());
    return 0;
}
