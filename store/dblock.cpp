#include "store/dblock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// SQLite locks bytes from 1 GiB up to a few hundred bytes beyond; this one is far past them.
constexpr off_t kLockByte = off_t{1} << 62;

// A write lock on one byte, owned by the open file description.
bool TryLock(int fd) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kLockByte;
    fl.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

}  // namespace

DatabaseLock::DatabaseLock(const std::string &databasePath) {
    // A write lock needs a descriptor open for writing.
    const int fd = open(databasePath.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("Cannot open " + databasePath +
                                 " to lock it: " + std::strerror(errno));
    if (!TryLock(fd)) {
        const int err = errno;
        close(fd);
        if (err == EAGAIN || err == EACCES)
            throw DatabaseInUse();
        throw std::runtime_error("Cannot lock " + databasePath + ": " + std::strerror(err));
    }
    fd_ = fd;
}

DatabaseLock::~DatabaseLock() {
    Release();
}

DatabaseLock::DatabaseLock(DatabaseLock &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

DatabaseLock &DatabaseLock::operator=(DatabaseLock &&other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

bool DatabaseLock::IsDatabase(const std::string &path) const {
    struct stat locked {
    }, named{};
    return fd_ >= 0 && fstat(fd_, &locked) == 0 && stat(path.c_str(), &named) == 0 &&
           locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
}

void DatabaseLock::Release() noexcept {
    if (fd_ < 0)
        return;
    close(fd_);
    fd_ = -1;
}
