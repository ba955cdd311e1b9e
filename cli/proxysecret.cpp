#include "cli/proxysecret.h"

#include <sys/stat.h>

#include <cstdlib>

#include "engine/proxypassword.h"
#include "files/inputfile.h"

std::optional<std::string> ReadPasswordFile(const std::string &path, std::string *error) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        *error = "the password file " + path +
                 " can be read by other users: make it readable by its owner only "
                 "(chmod 600)";
        return std::nullopt;
    }
    std::string why;
    std::optional<std::string> text = ReadInputFile(path, 64 * 1024, &why);
    if (!text) {
        *error = "the password file " + path + " can not be read: " + why;
        return std::nullopt;
    }
    const std::size_t end = text->find_first_of("\r\n");
    if (end != std::string::npos)
        text->erase(end);
    return text;
}

std::string FindProxyPassword(RunOptions &options, const std::optional<std::string> &file) {
    if (options.proxy.empty() || options.proxyUser.empty())
        return {};
    if (file) {
        std::string error;
        const std::optional<std::string> password = ReadPasswordFile(*file, &error);
        if (!password)
            return error;
        options.proxyPassword = *password;
        return {};
    }
    if (const char *variable = std::getenv("QUILLMATE_PROXY_PASSWORD"); variable && *variable) {
        options.proxyPassword = variable;
        return {};
    }
    const SecretRead read = LoadProxyPassword(options);
    if (read.state == SecretRead::State::Found)
        return {};
    const std::string ways =
        "give it in a file readable only by you with --proxy-password-file FILE, or in the "
        "variable QUILLMATE_PROXY_PASSWORD";
    if (read.state == SecretRead::State::NoStore)
        return "the proxy needs the password of " + options.proxyUser +
               ", and the desktop's secret store can not be reached (" + read.error + "): " + ways;
    return "the proxy needs the password of " + options.proxyUser +
           ", which the desktop's secret store does not hold (set it in the window's Run "
           "Options): " +
           ways;
}
