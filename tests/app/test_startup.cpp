#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <QTextBrowser>
#include <filesystem>

#include "app/application.h"
#include "app/apppath.h"
#include "app/help.h"
#include "app/initapp.h"
#include "app/msgbox.h"
#include "app/services.h"
#include "app/udm.h"
#include "store/schema.h"
#include "tests/support/dbfixture.h"

namespace fs = std::filesystem;

namespace {

// Runs the test body in another current folder and goes back afterwards.
class InFolder {
  public:
    explicit InFolder(const fs::path &folder) : old_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~InFolder() { fs::current_path(old_); }

  private:
    fs::path old_;
};

TEST(StartUp, MissingDatabaseShowsTheMessageAndCreatesNothing) {
    for (auto answer : {QMessageBox::Ok, QMessageBox::Cancel}) {
        TempFolder folder;
        InFolder cwd(folder.Path());
        MsgBoxTesting::TakeShown();
        MsgBoxTesting::QueueAnswer(answer);
        std::unique_ptr<SharedServices> services;
        EXPECT_FALSE(InitApp(services));
        const auto shown = MsgBoxTesting::TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "Can not connect to database.");
        EXPECT_EQ(shown[0].title, "Error");
        EXPECT_EQ(shown[0].icon, QMessageBox::Warning);
        EXPECT_EQ(shown[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
        EXPECT_TRUE(fs::is_empty(folder.Path()));
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    }
}

TEST(StartUp, OpensTheDatabaseOfTheCurrentFolderAndHelpBesideTheProgram) {
    TempFolder folder;
    CreateDatabaseFile((folder.Path() / "data.mdb").string());
    InFolder cwd(folder.Path());
    std::unique_ptr<SharedServices> services;
    ASSERT_TRUE(InitApp(services));
    EXPECT_TRUE(MsgBoxTesting::TakeShown().empty());
    const fs::path opened = sqlite3_db_filename(dm->conn.Handle(), "main");
    EXPECT_EQ(fs::canonical(opened), fs::canonical(folder.Path() / "data.mdb"));

    EXPECT_EQ(AppPath, ExecutableFolder());
    EXPECT_NE(fs::canonical(AppPath), fs::canonical(folder.Path()));
    EXPECT_TRUE(fs::exists(HelpTopicPath("index.html")));
}

TEST(Help, TopicPathsAreLowerCasedBesideTheProgram) {
    SharedServices services;
    const std::pair<const char *, const char *> cases[] = {
        {"Index.HTML", "help/index.html"},
        {"STEP.html", "help/step.html"},
        {"website.html", "help/website.html"},
    };
    for (const auto &[topic, tail] : cases) {
        EXPECT_EQ(HelpTopicPath(topic), AppPath + tail);
    }
    for (const char *topic :
         {"index.html", "step.html", "website.html", "templet.html", "product.html", "data.html"}) {
        EXPECT_TRUE(fs::exists(HelpTopicPath(topic))) << topic;
    }
}

TEST(Help, ShowHelpTopicOpensAnIndependentWindow) {
    SharedServices services;
    ShowHelpTopic("Step.HTML");
    QTextBrowser *help = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "helpWindow")
            help = qobject_cast<QTextBrowser *>(w);
    }
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(help->isModal());
    EXPECT_TRUE(help->source().toLocalFile().endsWith("help/step.html"));
    EXPECT_TRUE(help->toPlainText().contains("Step By Step"));
    help->close();
    delete help;
}

// An error escaping an event handler is shown in a box and the program goes on.
class Throwing : public QObject {
  public:
    bool event(QEvent *) override { throw std::runtime_error("statement failed: boom"); }
};

TEST(DefaultErrorBox, ShowsTheErrorTextAndGoesOn) {
    MsgBoxTesting::TakeShown();
    Throwing target;
    QEvent event(QEvent::User);
    EXPECT_FALSE(QApplication::sendEvent(&target, &event));
    const auto shown = MsgBoxTesting::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "statement failed: boom");
    EXPECT_EQ(shown[0].buttons, QMessageBox::Ok);
}

}  // namespace
