// quillmate-newdb [FILE]: creates a new, empty database with the program's nine tables.
// Refuses to touch an existing file, so running it twice loses nothing.
#include <cstdio>
#include <exception>
#include <string>

#include "store/schema.h"

int main(int argc, char *argv[]) {
    if (argc > 2 ||
        (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::fprintf(stderr, "usage: quillmate-newdb [FILE]   (default: data.mdb)\n");
        return argc > 2 ? 2 : 0;
    }
    const std::string path = argc == 2 ? argv[1] : "data.mdb";
    try {
        CreateDatabaseFile(path);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "quillmate-newdb: %s\n", e.what());
        return 1;
    }
    std::printf("Created %s\n", path.c_str());
    return 0;
}
