#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "store/dblock.h"

// A child process that takes the lock of db and holds it until it is killed, as another
// program would. The parent goes on once the child has the lock (or failed to take it).
// A lock held in this way never closes a descriptor of the database in the parent, which
// would drop the parent's own SQLite locks on the file.
class LockingChild {
  public:
    explicit LockingChild(const std::string &db) {
        int fds[2];
        if (pipe(fds) != 0)
            throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            char result = 'L';
            try {
                DatabaseLock lock(db);
                (void)!write(fds[1], &result, 1);
                for (;;)
                    pause();
            } catch (const std::exception &) {
                result = 'F';
                (void)!write(fds[1], &result, 1);
                _exit(1);
            }
        }
        close(fds[1]);
        if (read(fds[0], &state_, 1) != 1)
            state_ = '?';
        close(fds[0]);
    }
    ~LockingChild() { Kill(); }
    bool Locked() const { return state_ == 'L'; }
    // Ends the child as a crash would: no destructor runs in it.
    void Kill() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

  private:
    pid_t pid_ = -1;
    char state_ = '?';
};
