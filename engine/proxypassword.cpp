#include "engine/proxypassword.h"

std::string ProxySecretKey(const RunOptions &options) {
    return "proxy password of " + options.proxyUser + " at " + options.proxy;
}

SecretRead LoadProxyPassword(RunOptions &options) {
    if (options.proxy.empty() || options.proxyUser.empty())
        return {SecretRead::State::Missing, {}, {}};
    SecretRead read = ReadSecret(ProxySecretKey(options));
    if (read.state == SecretRead::State::Found)
        options.proxyPassword = read.value;
    return read;
}

std::string SaveProxyPassword(const RunOptions &options) {
    if (options.proxy.empty() || options.proxyUser.empty())
        return {};
    return WriteSecret(ProxySecretKey(options), options.proxyPassword);
}
