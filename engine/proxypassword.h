#pragma once

#include <string>

#include "engine/runoptions.h"
#include "secrets/secretstore.h"

// The proxy's password lives in the desktop's secret store, under a key made of the proxy's
// user and address; the settings file never holds it.
std::string ProxySecretKey(const RunOptions &options);

// Reads the password for the options' proxy and user into options.proxyPassword when the
// store has one. Nothing is read without a proxy user.
SecretRead LoadProxyPassword(RunOptions &options);

// Keeps options.proxyPassword in the store (an empty one is forgotten); "" when kept, else
// why not.
std::string SaveProxyPassword(const RunOptions &options);
