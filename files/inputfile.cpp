#include "files/inputfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace {

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            close(fd);
    }
};

}  // namespace

std::string FileSizeText(std::size_t bytes) {
    constexpr std::size_t kMB = std::size_t{1} << 20;
    if (bytes >= kMB && bytes % kMB == 0)
        return std::to_string(bytes / kMB) + " MB";
    return std::to_string(bytes) + " bytes";
}

std::optional<std::string> ReadInputFile(const std::string &path, std::size_t maxBytes,
                                         std::string *error) {
    auto fail = [&](const std::string &why) -> std::optional<std::string> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // Opened without waiting: a pipe with no writer would block the open itself.
    const Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0)
        return fail(errno == ENOENT ? "it does not exist" : std::strerror(errno));
    struct stat info {};
    if (fstat(file.fd, &info) != 0)
        return fail(std::strerror(errno));
    if (S_ISDIR(info.st_mode))
        return fail("it is a folder");
    if (!S_ISREG(info.st_mode))
        return fail("it is not a regular file");
    const std::string tooLarge = "it is larger than " + FileSizeText(maxBytes);
    if (static_cast<unsigned long long>(info.st_size) > maxBytes)
        return fail(tooLarge);
    std::string bytes;
    try {
        bytes.reserve(static_cast<std::size_t>(info.st_size));
        char chunk[64 * 1024];
        for (;;) {
            const ssize_t n = read(file.fd, chunk, sizeof chunk);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return fail(std::strerror(errno));
            }
            if (n == 0)
                break;
            // The limit holds while reading: the file may have grown since it was measured.
            if (static_cast<std::size_t>(n) > maxBytes - bytes.size())
                return fail(tooLarge);
            bytes.append(chunk, static_cast<std::size_t>(n));
        }
    } catch (const std::bad_alloc &) {
        return fail("it is too large to read");
    }
    return bytes;
}
