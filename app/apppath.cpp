#include "app/apppath.h"

#include <filesystem>

std::string AppPath;

std::string ExecutableFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return "./";
    std::string folder = exe.parent_path().string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::string HelpFolder(const std::string &appPath) {
    const std::string beside = appPath + "help/";
    const std::string installed = appPath + "../share/quillmate/help/";
    std::error_code ec;
    if (!std::filesystem::is_directory(beside, ec) && std::filesystem::is_directory(installed, ec))
        return std::filesystem::path(installed).lexically_normal().string();
    return beside;
}
