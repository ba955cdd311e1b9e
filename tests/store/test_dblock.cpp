// One program per database file: its lock refuses a second holder by any name of the file, in
// this process or another, and never outlives the process that held it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "store/dblock.h"
#include "tests/support/lockingchild.h"
#include "tests/support/tempfolder.h"

namespace fs = std::filesystem;

namespace {

bool Refused(const std::string &db) {
    try {
        DatabaseLock lock(db);
        return false;
    } catch (const DatabaseInUse &e) {
        EXPECT_STREQ(e.what(), "The database is open in another Quillmate window.");
        return true;
    }
}

// A database file to lock, with a symbolic and a hard link to it.
struct LinkedFile {
    TempFolder folder;
    std::string db = (folder.Path() / "data.mdb").string();
    std::string symlink = (folder.Path() / "through-symlink.mdb").string();
    std::string hardlink = (folder.Path() / "other" / "through-hardlink.mdb").string();
    LinkedFile() {
        std::ofstream(db) << "a database";
        fs::create_symlink(db, symlink);
        fs::create_directory(folder.Path() / "other");
        fs::create_hard_link(db, hardlink);
    }
};

TEST(DatabaseLock, ASecondHolderInThisProcessIsRefusedByAnyNameUntilTheFirstReleases) {
    LinkedFile f;
    for (const std::string &name : {f.db, f.symlink, f.hardlink}) {
        SCOPED_TRACE(name);
        {
            DatabaseLock first(name);
            for (const std::string &other : {f.db, f.symlink, f.hardlink})
                EXPECT_TRUE(Refused(other)) << other;
            EXPECT_TRUE(first.IsDatabase(f.hardlink));
            // A move hands the lock over without releasing it.
            DatabaseLock moved(std::move(first));
            EXPECT_TRUE(Refused(f.db));
        }
        // Released: the next holder gets the lock, and nothing is left beside the file.
        DatabaseLock again(f.db);
        EXPECT_TRUE(Refused(name));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(f.folder.Path()), {}), 3);
}

TEST(DatabaseLock, ClosingAnotherDescriptorOfTheFileKeepsTheLock) {
    LinkedFile f;
    DatabaseLock lock(f.db);
    // As a file dialog does when it reads the files of a folder.
    for (const std::string &name : {f.db, f.symlink, f.hardlink})
        close(open(name.c_str(), O_RDONLY));
    LockingChild child(f.hardlink);
    EXPECT_FALSE(child.Locked());
}

TEST(DatabaseLock, AnotherProcessIsRefusedAndAKilledHolderLeavesNoLock) {
    LinkedFile f;
    {
        LockingChild child(f.symlink);
        ASSERT_TRUE(child.Locked());
        EXPECT_TRUE(Refused(f.hardlink));
        child.Kill();
        DatabaseLock mine(f.db);
        // Now this process holds it, and a child is refused.
        LockingChild second(f.hardlink);
        EXPECT_FALSE(second.Locked());
    }
}

TEST(DatabaseLock, AFileThatCannotBeOpenedIsAClearError) {
    TempFolder folder;
    const std::string db = (folder.Path() / "missing-folder" / "data.mdb").string();
    try {
        DatabaseLock lock(db);
        FAIL() << "locked without a file";
    } catch (const DatabaseInUse &) {
        FAIL() << "reported as in use";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("data.mdb"), std::string::npos) << e.what();
    }
}

}  // namespace
