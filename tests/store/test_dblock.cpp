// One program per database file: the lock beside it refuses a second holder, in this process
// or another, and never outlives the process that held it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "store/dblock.h"
#include "tests/support/tempfolder.h"

namespace fs = std::filesystem;

namespace {

// A child process that takes the lock of db and holds it until it is killed. The parent
// goes on once the child has the lock (or failed to take it).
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

bool Refused(const std::string &db) {
    try {
        DatabaseLock lock(db);
        return false;
    } catch (const DatabaseInUse &e) {
        EXPECT_STREQ(e.what(), "The database is open in another Quillmate window.");
        return true;
    }
}

TEST(DatabaseLock, ASecondHolderInThisProcessIsRefusedUntilTheFirstReleases) {
    TempFolder folder;
    const std::string db = (folder.Path() / "data.mdb").string();
    {
        DatabaseLock first(db);
        EXPECT_TRUE(fs::exists(db + ".lock"));
        EXPECT_TRUE(Refused(db));
        // A move hands the lock over without releasing it.
        DatabaseLock moved(std::move(first));
        EXPECT_TRUE(Refused(db));
    }
    // Released: the file is gone and the next holder gets the lock.
    EXPECT_FALSE(fs::exists(db + ".lock"));
    DatabaseLock again(db);
    EXPECT_TRUE(Refused(db));
}

TEST(DatabaseLock, AnotherProcessIsRefusedAndAKilledHolderLeavesNoLock) {
    TempFolder folder;
    const std::string db = (folder.Path() / "data.mdb").string();
    {
        LockingChild child(db);
        ASSERT_TRUE(child.Locked());
        EXPECT_TRUE(Refused(db));
        child.Kill();
        // The killed program's file is left behind, but not its lock.
        EXPECT_TRUE(fs::exists(db + ".lock"));
        DatabaseLock mine(db);
        // Now this process holds it, and a child is refused.
        LockingChild second(db);
        EXPECT_FALSE(second.Locked());
    }
    EXPECT_FALSE(fs::exists(db + ".lock"));
}

TEST(DatabaseLock, ALockFileThatCannotBeMadeIsAClearError) {
    TempFolder folder;
    const std::string db = (folder.Path() / "missing-folder" / "data.mdb").string();
    try {
        DatabaseLock lock(db);
        FAIL() << "locked without a lock file";
    } catch (const DatabaseInUse &) {
        FAIL() << "reported as in use";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("data.mdb.lock"), std::string::npos) << e.what();
    }
}

}  // namespace
