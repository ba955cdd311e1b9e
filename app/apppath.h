#pragma once

#include <string>

// The folder of the running executable with its trailing "/", set once at start-up.
extern std::string AppPath;

// The folder of the running executable, with a trailing "/".
std::string ExecutableFolder();
