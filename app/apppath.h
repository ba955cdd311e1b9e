#pragma once

#include <string>

// The folder of the running executable with its trailing "/", set once at start-up.
extern std::string AppPath;

// The folder of the running executable, with a trailing "/".
std::string ExecutableFolder();

// The folder of the help topics, with a trailing "/": "help/" beside the program (as in the
// build folder), else "../share/quillmate/help/" from it (as installed); the first when
// neither exists.
std::string HelpFolder(const std::string &appPath);
