#include "store/dblock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

namespace {

// A write lock on the whole file, owned by the open file description (not the process),
// so that it also conflicts between two opens in one process.
bool TryLock(int fd) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

bool SameFile(int fd, const std::string &path) {
    struct stat open {
    }, named{};
    return fstat(fd, &open) == 0 && stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace

std::string DatabaseLock::LockPath(const std::string &databasePath) {
    return databasePath + ".lock";
}

DatabaseLock::DatabaseLock(const std::string &databasePath)
    : path_(std::filesystem::absolute(LockPath(databasePath)).string()) {
    for (;;) {
        const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            throw std::runtime_error("Cannot create the lock file " + path_ + ": " +
                                     std::strerror(errno));
        if (!TryLock(fd)) {
            const int err = errno;
            close(fd);
            if (err == EAGAIN || err == EACCES)
                throw DatabaseInUse();
            throw std::runtime_error("Cannot lock " + path_ + ": " + std::strerror(err));
        }
        // A holder that was ending may have removed the file between our open and our lock;
        // the lock is then on a file nobody else will look at: take the one now named.
        if (SameFile(fd, path_)) {
            fd_ = fd;
            return;
        }
        close(fd);
    }
}

DatabaseLock::~DatabaseLock() {
    Release();
}

DatabaseLock::DatabaseLock(DatabaseLock &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

DatabaseLock &DatabaseLock::operator=(DatabaseLock &&other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

void DatabaseLock::Release() noexcept {
    if (fd_ < 0)
        return;
    // Removed while still locked: whoever opened the old file meanwhile sees that it is no
    // longer the named one and starts over.
    unlink(path_.c_str());
    close(fd_);
    fd_ = -1;
}
