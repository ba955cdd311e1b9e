#include "net/netoptions.h"

#include <curl/curl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct UrlDeleter {
    void operator()(CURLU *u) const { curl_url_cleanup(u); }
};

}  // namespace

std::string ProxyAddressProblem(const std::string &address) {
    if (address.empty())
        return {};
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url)
        return "out of memory";
    const CURLUcode rc = curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0);
    if (rc != CURLUE_OK)
        return std::string("the proxy address is not valid (") + curl_url_strerror(rc) + ")";
    return {};
}

std::string CaFileFromEnvironment() {
    for (const char *name : {"CURL_CA_BUNDLE", "SSL_CERT_FILE"}) {
        const char *value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return {};
}

std::string CaFileProblem(const std::string &path) {
    if (path.empty())
        return {};
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return "certificate authorities file " + path +
               " can not be read: " + std::strerror(errno);
    if (!S_ISREG(info.st_mode))
        return "certificate authorities file " + path + " is not a file";
    if (access(path.c_str(), R_OK) != 0)
        return "certificate authorities file " + path +
               " can not be read: " + std::strerror(errno);
    return {};
}
