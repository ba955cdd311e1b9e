#pragma once

#include <optional>
#include <string>

#include "engine/runoptions.h"

struct RunArgs;
class ProgressLog;

// The user's run options with what the command line gives (its certificate authorities
// file, the proxy's password), applied to the network and the browser. Options that can not
// be used are said ("The run was not started: ..." for what "run"), never passed over: a run
// without the proxy the user set would go out by another way.
std::optional<RunOptions> SetUpNetwork(const RunArgs &args, ProgressLog &log,
                                       const std::string &what);
