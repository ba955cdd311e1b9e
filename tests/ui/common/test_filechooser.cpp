// File dialogs beside the database: showing the database's folder never drops the program's
// SQLite locks, so another program reading the file while this one writes cannot remove the
// write-ahead log under it; and the database's own files can not be chosen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileDialog>
#include <QFileSystemModel>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <string>

#include "app/msgbox.h"
#include "app/udm.h"
#include "tests/support/dbfixture.h"
#include "ui/common/filechooser.h"

namespace {

// How many locks this process holds on a file, as the kernel lists them.
int LocksHeld(const std::string &path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return -1;
    const std::string inode = ":" + std::to_string(st.st_ino) + " ";
    const std::string pid = " " + std::to_string(getpid()) + " ";
    std::ifstream locks("/proc/locks");
    int n = 0;
    for (std::string line; std::getline(locks, line);)
        n += line.find(pid) != std::string::npos && line.find(inode) != std::string::npos;
    return n;
}

// Shows the folder in the dialog until its files are listed with their icons, then closes it.
QString ShowFolder(const std::string &folder) {
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->setDirectory(QString::fromStdString(folder));
        auto *model = dlg->findChild<QFileSystemModel *>();
        ASSERT_NE(model, nullptr);
        const QModelIndex root = model->index(QString::fromStdString(folder));
        QTRY_VERIFY(model->rowCount(root) >= 3);
        for (int i = 0; i < model->rowCount(root); ++i)
            model->data(model->index(i, 0, root), Qt::DecorationRole);
        QTest::qWait(300);  // the icons are made on the model's own thread
        dlg->reject();
    });
    return AskOpenFile(nullptr, "Import Websites", "All files (*)");
}

TEST(FileChooser, ShowingTheDatabasesFolderKeepsItsLocks) {
    MsgBoxTesting::Enable();
    TestDatabase db;
    dm->qryM.Exec("insert into tmps(tnam,tag) values('A',1)");
    const std::string shm = db.Path() + "-shm";
    ASSERT_GT(LocksHeld(shm), 0);
    EXPECT_TRUE(ShowFolder(db.Folder().string()).isEmpty());
    EXPECT_GT(LocksHeld(shm), 0);

    // Another program reads the file and ends while this one writes: it must see that this
    // one is still there, and leave the log alone.
    for (int round = 0; round < 3; ++round) {
        const pid_t child = fork();
        if (child == 0) {
            sqlite3 *reader = nullptr;
            int ok = sqlite3_open_v2(db.Path().c_str(), &reader, SQLITE_OPEN_READONLY, nullptr);
            ok = ok || sqlite3_exec(reader, "select count(*) from tmps", nullptr, nullptr, nullptr);
            sqlite3_close(reader);
            _exit(ok == SQLITE_OK ? 0 : 1);
        }
        dm->qryM.Exec("insert into tmps(tnam,tag) values('B',1)");
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_TRUE(std::filesystem::exists(db.Path() + "-wal"));
    dm->qryM.Open("select count(*) from tmps");
    EXPECT_EQ(dm->qryM.Int(0), 4);
    dm->qryM.Close();
}

TEST(FileChooser, TheDatabasesOwnFilesCanNotBeChosen) {
    MsgBoxTesting::Enable();
    TestDatabase db;
    dm->qryM.Exec("insert into tmps(tnam,tag) values('A',1)");
    for (const char *suffix : {"", "-wal", "-shm"}) {
        SCOPED_TRACE(suffix);
        const QString own = QString::fromStdString(db.Path() + suffix);
        EXPECT_FALSE(ChosenFileUsable(nullptr, own));
        const auto shown = MsgBoxTesting::TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, own + " is a file of the program's database; choose another file");
    }
    const std::string other = (db.Folder() / "list.txt").string();
    std::ofstream(other) << "x";
    EXPECT_TRUE(ChosenFileUsable(nullptr, QString::fromStdString(other)));
}

}  // namespace
