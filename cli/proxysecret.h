#pragma once

#include <optional>
#include <string>

#include "engine/runoptions.h"

// Where a scheduled run finds the proxy's password, never on its command line (which other
// users of the computer can read): a file only its owner may read, the variable
// QUILLMATE_PROXY_PASSWORD, or the desktop's secret store, in this order. Sets
// options.proxyPassword; returns "" when the options need none or it was found, else what
// the user can do.
std::string FindProxyPassword(RunOptions &options, const std::optional<std::string> &file);

// The password in a file: its first line. Refused (with why, naming the file) when the
// file can be read by others than its owner.
std::optional<std::string> ReadPasswordFile(const std::string &path, std::string *error);
