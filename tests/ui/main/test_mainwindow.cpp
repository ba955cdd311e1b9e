// The main window without the network: start-up selection, node changes, marks, deleting,
// resets, "Open Website", the help commands and the About box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <memory>

#include "app/help.h"
#include "app/msgbox.h"
#include "records/sitetext.h"
#include "tests/support/dbfixture.h"
#include "tests/ui/main/mainfixture.h"
#include "tests/ui/main/mainwindow.h"
#include "ui/common/uabout.h"
#include "ui/main/windowservices.h"

using namespace mainfixture;
using namespace mainwindow;

namespace {

// The window is built before the event loop runs: an error then reaches the default error
// box and ends the program instead of aborting it.
TEST(MainWindow, AnErrorWhileBuildingIsShownAndEndsTheProgram) {
    // The templet gives the window a node to build, and dropping prds makes the product query
    // behind that node fail with SQLite's own message. That text is what the box must show.
    TestDatabase db;
    AddTemplet("Books");
    dm->qryM.Exec("drop table prds");
    // Taking the list empties it, so the size check below counts only the box that RunMainWindow
    // raises.
    MsgBoxTesting::TakeShown();
    EXPECT_EQ(RunMainWindow(), 1);
    const auto shown = MsgBoxTesting::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.startsWith("no such table: prds")) << shown[0].text.toStdString();
    // A window whose building failed must not survive as a top-level widget, not even a hidden
    // one.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TfrmMain *>(w), nullptr);
}

// Builds the window over a differently filled database per case and compares the chosen node, the
// three panels and the row count. The node's caption doubles as the expected text of the first
// panel; the counts are blank unless a product is chosen.
TEST(MainWindow, StartUpSelection) {
    struct Case {
        const char *name;
        std::function<void()> fill;
        const char *node;  // expected chosen node, "" for none
        const char *counts;
        int rows;
    };
    // A templet added with 2 as its second argument gets no chosen node: alone it leaves the
    // selection empty, and before Books it leaves Books as the choice.
    const Case cases[] = {
        {"empty database", [] { AddTemplet("Users", 2); }, "", "", 0},
        {"first templet with products",
         [] {
             // Novel is added before Atlas and must be chosen, so the start-up choice does not
             // follow the alphabet. The five websites have no log rows, which is why they count in
             // All but in neither Succ nor Fail.
             const long long t = AddTemplet("Books");
             AddProduct(t, "Novel");
             AddProduct(t, "Atlas");
             AddTemplet("Music");
             for (int i = 0; i < 5; ++i)
                 AddSite(t, "site" + std::to_string(i));
         },
         "Novel", "Succ:0, Fail:0, All:5", 5},
        {"first templet without products",
         [] {
             // Neither templet has a product here, and the expected node is Music although Books
             // was added first.
             AddSite(AddTemplet("Books"), "b");
             AddSite(AddTemplet("Music"), "m1");
             // The literal 2 is Music's id: in a fresh database Books takes 1 and Music 2. The two
             // expected rows, m1 and m2, depend on that order of insertion.
             AddSite(2, "m2");
         },
         "Music", "", 2},
        {"single templet node",
         [] {
             AddTemplet("Users", 2);
             AddSite(AddTemplet("Books"), "b");
         },
         "Books", "", 1},
    };
    // The database must be filled before the window is built, because the selection and the rows
    // are checked straight after construction with no reload. Declaring the window after the
    // database also destroys it first.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db;
        c.fill();
        TfrmMain frm;
        QTreeWidgetItem *current = frm.tvNavi->currentItem();
        // With no current item this compares a null QString with "", which Qt treats as equal.
        EXPECT_EQ(current ? current->text(0) : QString(), c.node);
        EXPECT_EQ(frm.sbPanel1->text(), c.node);
        EXPECT_EQ(frm.sbPanel2->text(), c.counts);
        EXPECT_EQ(frm.sbPanel3->text(), "");
        EXPECT_EQ(frm.lvSites->topLevelItemCount(), c.rows);
        EXPECT_FALSE(frm.miStop->isEnabled());
    }
}

TEST(MainWindow, SameTempletKeepsRowsOtherTempletReloads) {
    TestDatabase db;
    const long long books = AddTemplet("Books");
    const long long novel = AddProduct(books, "Novel");
    const long long atlas = AddProduct(books, "Atlas");
    const long long music = AddTemplet("Music");
    const long long a = AddSite(books, "a", 13);
    const long long b = AddSite(books, "b", 2);
    const long long c = AddSite(books, "c");
    const long long d = AddSite(music, "d");
    AddLog(novel, a, 1, "2026-03-07");
    AddLog(novel, b, 2, "2026-11-20");
    AddLog(novel, 999, 1, "2026-01-01");  // a website not in the list: not counted
    AddLog(atlas, c, 1, "2026-05-04");
    const QString sep = DateSeparator();

    TfrmMain frm;
    EXPECT_EQ(Names(frm), QStringList({"a", "b", "c"}));
    EXPECT_EQ(Cell(frm, a, colMember), "Unregistered");
    EXPECT_EQ(Cell(frm, a, colNotes), "ByHand, Ignored");
    EXPECT_EQ(Cell(frm, b, colMember), "Registered");
    EXPECT_EQ(Cell(frm, a, colSubmission), "3" + sep + "7: Succ!");
    EXPECT_EQ(Cell(frm, b, colSubmission), "11" + sep + "20: Fail!");
    EXPECT_EQ(Cell(frm, c, colSubmission), "");
    EXPECT_EQ(frm.FindSiteItem(b)->site.flg, 2);
    // The counts are the list's: they agree with its rows.
    EXPECT_EQ(frm.sbPanel2->text(), "Succ:1, Fail:1, All:3");
    SiteItem *rowA = frm.FindSiteItem(a);

    Choose(frm, "Books");
    EXPECT_EQ(frm.FindSiteItem(a), rowA);
    for (long long wid : {a, b, c}) {
        EXPECT_EQ(Cell(frm, wid, colSubmission), "");
        EXPECT_EQ(frm.FindSiteItem(wid)->site.flg, 0);
    }
    EXPECT_EQ(Cell(frm, a, colNotes), "ByHand, Ignored");
    EXPECT_EQ(frm.sbPanel1->text(), "Books");
    EXPECT_EQ(frm.sbPanel2->text(), "");

    Choose(frm, "Atlas");
    EXPECT_EQ(frm.FindSiteItem(a), rowA);
    EXPECT_EQ(Cell(frm, c, colSubmission), "5" + sep + "4: Succ!");
    EXPECT_EQ(frm.sbPanel2->text(), "Succ:1, Fail:0, All:3");

    Choose(frm, "Music");
    EXPECT_EQ(Names(frm), QStringList({"d"}));
    EXPECT_EQ(frm.FindSiteItem(a), nullptr);
    EXPECT_NE(frm.FindSiteItem(d), nullptr);
    EXPECT_EQ(frm.Current().tid, music);
}

// Drives hints along three paths: hovering an action, the status-tip event and closing a menu.
// They must all end in the third panel, never in the status bar's own message.
TEST(MainWindow, MenuItemsShowTheirHintsInTheMessagePanel) {
    TestDatabase db;
    TfrmMain frm;
    struct Case {
        QAction *item;
        const char *caption;
        const char *hint;
        QKeySequence shortcut;
    };
    // Captions are compared with their ampersands, so a changed mnemonic fails too. An empty
    // shortcut means that the item must have none.
    const Case cases[] = {
        {frm.miExit, "E&xit", "Close", QKeySequence("Ctrl+W")},
        {frm.miProdTemp, "&Templet...", "Product Templet defines attributes of a product", {}},
        {frm.miAddSite, "&Add Website...", "Add a submission website",
         QKeySequence(Qt::Key_Insert)},
        {frm.miModifySite, "&Modify WebSite...", "Edit webforms and webform elements",
         QKeySequence(Qt::Key_F2)},
        {frm.miDelSite, "&Delete Selected", "Delete all checked website",
         QKeySequence(Qt::Key_Delete)},
        {frm.miSubmit, "&Submit Now", "Submit checked if any, otherwise submit all", {}},
        {frm.miStepByStep, "&Step By Step", "Learn Quillmate step by step", {}},
        {frm.pmiByHand, "Mark Process By &Hand", "Mark this website precess by hand", {}},
        {frm.pmiReset, "Reset Submission &Flag", "Reset current website's submission flag", {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.item->text(), c.caption);
        EXPECT_EQ(c.item->shortcut(), c.shortcut) << c.caption;
        // Cleared first, so that a hint left by the previous step cannot pass for this one.
        frm.sbPanel3->clear();
        c.item->hover();
        EXPECT_EQ(frm.sbPanel3->text(), c.hint);
        // The status-tip event that the main menu sends lands in the panel as well.
        frm.sbPanel3->clear();
        c.item->showStatusText(frm.menuBar());
        EXPECT_EQ(frm.sbPanel3->text(), c.hint);
        // A temporary status bar message hides the bar's normal widgets, so a hint shown that way
        // would cover the panels.
        EXPECT_EQ(frm.statusBar()->currentMessage(), "");
    }
    // The menu is reached as the parent of one of its actions. The assertion guards the
    // dereference that follows.
    QMenu *product = qobject_cast<QMenu *>(frm.miProd->parent());
    ASSERT_NE(product, nullptr);
    product->menuAction()->hover();
    EXPECT_EQ(frm.sbPanel3->text(), "Data to be submitted");
    // The panel shows the current hint: an item without one clears it.
    frm.ShowMsg("Done! Succ:1, Fail/Ignore:0, All:1");
    frm.miResetRegState->hover();
    EXPECT_EQ(frm.sbPanel3->text(), "");
    // The hint goes when its menu closes.
    frm.show();
    // The first item of both menus needs a hint, or the check before hiding fails and the clearing
    // afterwards proves nothing.
    for (QMenu *menu : {product, frm.pmSites}) {
        menu->popup(frm.mapToGlobal(QPoint(10, 10)));
        menu->actions().first()->hover();
        EXPECT_FALSE(frm.sbPanel3->text().isEmpty());
        menu->hide();
        EXPECT_EQ(frm.sbPanel3->text(), "") << menu->objectName().toStdString();
    }
    EXPECT_EQ(frm.miStop->text(), "&Stop!");
    EXPECT_FALSE(frm.miStop->isEnabled());
}

// Both marks flip one bit of the tag and must leave the others alone: 1 becomes 5 (1 + 4) or 9 (1
// + 8), and a second trigger returns it to 1. The second case relies on that return.
TEST(MainWindow, MarksToggleTwice) {
    TestDatabase db;
    const long long t = AddTemplet("Books");
    const long long w = AddSite(t, "w", 1);
    TfrmMain frm;
    const std::tuple<QAction *, long long, const char *> cases[] = {
        {frm.pmiByHand, 5, "ByHand"},
        {frm.pmiUnavailable, 9, "Ignored"},
    };
    for (const auto &[item, marked, notes] : cases) {
        frm.lvSites->clearSelection();
        item->trigger();  // no selected row: nothing happens
        EXPECT_EQ(SiteTag(w), 1);
        SelectRow(frm, w);
        item->trigger();
        EXPECT_EQ(SiteTag(w), marked);
        // The mark lives in the database, in the row's copy of the website and in the notes cell,
        // and the three must agree.
        EXPECT_EQ(frm.FindSiteItem(w)->site.tag, marked);
        EXPECT_EQ(Cell(frm, w, colNotes), notes);
        item->trigger();
        EXPECT_EQ(SiteTag(w), 1);
        EXPECT_EQ(Cell(frm, w, colNotes), "");
    }
}

TEST(MainWindow, DeleteAsksThenRemovesTheWebsiteWithItsRows) {
    TestDatabase db;
    const long long t = AddTemplet("Books");
    const long long p = AddProduct(t, "Novel");
    const long long keep = AddSite(t, "keep");
    const long long gone = AddSite(t, "gone");
    for (long long wid : {keep, gone}) {
        // Both websites get one url, element, option and log row, so the related tables hold two
        // rows before the deletion and must hold one after it.
        AddOption(AddElement(AddUrl(wid, 1, "http://x/"), "f"), "o");
        AddLog(p, wid, 1, "2026-01-01");
    }
    TfrmMain frm;
    EXPECT_EQ(frm.sbPanel2->text(), "Succ:2, Fail:0, All:2");
    const char *question =
        "Are you sure to delete selected website?\nThis would also delete all related "
        "data!\nContinue to delete anyway?";
    struct Step {
        bool select;
        QMessageBox::StandardButton answer;
        int rows;
    };
    // No with a row chosen and Yes without one both keep the two websites; the question appears
    // either way. The step that deletes comes last because SelectRow needs the row to exist.
    for (const Step &s : {Step{true, QMessageBox::No, 2}, Step{false, QMessageBox::Yes, 2},
                          Step{true, QMessageBox::Yes, 1}}) {
        frm.lvSites->clearSelection();
        if (s.select)
            SelectRow(frm, gone);
        // The answer has to be queued before the trigger, which returns only after the question
        // has been answered.
        MsgBoxTesting::QueueAnswer(s.answer);
        frm.miDelSite->trigger();
        const auto shown = MsgBoxTesting::TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, question);
        EXPECT_EQ(shown[0].title, "Confirm");
        EXPECT_EQ(shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(frm.lvSites->topLevelItemCount(), s.rows);
        EXPECT_EQ(Count("select count(*) from wsit"), s.rows);
    }
    EXPECT_EQ(Names(frm), QStringList({"keep"}));
    EXPECT_EQ(frm.FindSiteItem(gone), nullptr);
    // The counts follow the list at once.
    EXPECT_EQ(frm.sbPanel2->text(), "Succ:1, Fail:0, All:1");
    for (const char *sql : {"select count(*) from logs", "select count(*) from urls",
                            "select count(*) from nves", "select count(*) from opts"})
        EXPECT_EQ(Count(sql), 1) << sql;
    // A count of one could also mean that the wrong log row survived, so this ties it to the kept
    // website.
    EXPECT_EQ(Count("select count(*) from logs where wid=?", {keep}), 1);
}

// Del then Enter (Yes) twice: the first deletes the chosen website, the second finds no
// row chosen and deletes nothing.
TEST(MainWindow, DeleteLeavesNoRowSelected) {
    // The middle website has a neighbour on both sides, so a selection that slides to the next or
    // previous row would show up here.
    TestDatabase db;
    const long long t = AddTemplet("Books");
    AddSite(t, "first");
    const long long middle = AddSite(t, "middle");
    AddSite(t, "last");
    TfrmMain frm;
    frm.show();
    SelectRow(frm, middle);
    for (int i = 0; i < 2; ++i) {
        MsgBoxTesting::QueueAnswer(QMessageBox::Yes);
        frm.miDelSite->trigger();
        EXPECT_EQ(MsgBoxTesting::TakeShown().size(), 1u);
        // Were a neighbour selected now, the second round's Yes would delete it and the final
        // count would be 1 instead of 2.
        EXPECT_EQ(frm.SelectedSite(), nullptr);
    }
    EXPECT_EQ(Names(frm), QStringList({"first", "last"}));
    EXPECT_EQ(Count("select count(*) from wsit"), 2);
}

TEST(MainWindow, IsCentredOnTheScreen) {
    TestDatabase db;
    ForgetWindowState();
    TfrmMain frm;
    frm.show();
    // The window system may still move or size the window until it is exposed, so its geometry is
    // read only afterwards.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
    const QPoint centre = frm.screen()->availableGeometry().center();
    // Halving odd sizes can shift the centre by a pixel on either axis. The Manhattan length adds
    // both, so an offset of (1, 1) gives 2 and still passes.
    EXPECT_LE((frm.geometry().center() - centre).manhattanLength(), 2)
        << frm.geometry().center().x() << "," << frm.geometry().center().y();
}

// The list's pop-up menu opens over a row only.
TEST(MainWindow, PopUpMenuOpensOnlyOverARow) {
    TestDatabase db;
    const long long t = AddTemplet("Books");
    const long long wid = AddSite(t, "only");
    TfrmMain frm;
    frm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
    // Both the item rectangle and the signal's position are in viewport coordinates, so no mapping
    // is needed.
    const QRect row = frm.lvSites->visualItemRect(frm.FindSiteItem(wid));
    // Three row heights under the only row is empty space. This point is tried first, while the
    // menu is still closed.
    const QPoint below(row.center().x(), row.bottom() + 3 * row.height());
    emit frm.lvSites->customContextMenuRequested(below);
    EXPECT_FALSE(frm.pmSites->isVisible());
    emit frm.lvSites->customContextMenuRequested(row.center());
    EXPECT_TRUE(frm.pmSites->isVisible());
    frm.pmSites->hide();
}

// Resets: the Action menu's items need a product and a Yes; the pop-up's act on one row.
TEST(MainWindow, Resets) {
    const char *noProduct = "Please select a product first!";
    const char *askSubmit = "Are you sure to reset submission\nstate of all websites?";
    const char *askReg = "Are you sure to reset registry\nstate of all websites?";
    const auto yes = QMessageBox::Yes, no = QMessageBox::No, none = QMessageBox::NoButton;
    struct Case {
        const char *node;
        // A pointer to member, because the table is made before any window exists and a new window
        // is built for each case.
        QAction *TfrmMain::*item;
        bool selectS7;
        QMessageBox::StandardButton answer;
        const char *message;  // "" when no box is shown
        const char *title;
        long long novelLogs;  // Novel's log rows left
        long long tags[3];    // s7, s5, s2 after the command
    };
    // Resetting the registry state clears bit 2 of the tag: 7 becomes 5, 5 stays 5 and 2 becomes
    // 0. The pop-up form changes s7 alone and works under a templet node as well, whereas
    // resetting a submission there removes no log row.
    const Case cases[] = {
        {"Books", &TfrmMain::miResetSubmitFlg, false, none, noProduct, "Note", 2, {7, 5, 2}},
        {"Books", &TfrmMain::miResetRegState, false, none, noProduct, "Note", 2, {7, 5, 2}},
        {"Books", &TfrmMain::miSubmit, false, none, noProduct, "Note", 2, {7, 5, 2}},
        {"Novel", &TfrmMain::miResetSubmitFlg, false, no, askSubmit, "Confirm", 2, {7, 5, 2}},
        {"Novel", &TfrmMain::miResetSubmitFlg, false, yes, askSubmit, "Confirm", 0, {7, 5, 2}},
        {"Novel", &TfrmMain::miResetRegState, false, no, askReg, "Confirm", 2, {7, 5, 2}},
        {"Novel", &TfrmMain::miResetRegState, false, yes, askReg, "Confirm", 2, {5, 5, 0}},
        {"Novel", &TfrmMain::pmiReset, true, none, "", "", 1, {7, 5, 2}},
        {"Books", &TfrmMain::pmiReset, true, none, "", "", 2, {7, 5, 2}},
        {"Books", &TfrmMain::pmiResetRegState, true, none, "", "", 2, {5, 5, 2}},
        {"Novel", &TfrmMain::pmiResetRegState, false, none, "", "", 2, {7, 5, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.node) + " / " + c.message + " / " + std::to_string(c.answer));
        TestDatabase db;
        const long long t = AddTemplet("Books");
        const long long novel = AddProduct(t, "Novel");
        // Atlas is the control: its single log row must outlast every reset, which shows that
        // deletions are limited to the chosen product.
        const long long atlas = AddProduct(t, "Atlas");
        const long long wids[3] = {AddSite(t, "s7", 7), AddSite(t, "s5", 5), AddSite(t, "s2", 2)};
        AddLog(novel, wids[0], 1, "2026-02-02");
        AddLog(novel, wids[1], 2, "2026-02-03");
        AddLog(atlas, wids[0], 1, "2026-02-04");
        TfrmMain frm;
        Choose(frm, c.node);
        frm.lvSites->clearSelection();
        if (c.selectS7)
            SelectRow(frm, wids[0]);
        // The note offers no choice that matters here, so an answer is queued only for the Yes/No
        // questions.
        if (c.answer != none)
            MsgBoxTesting::QueueAnswer(c.answer);
        (frm.*c.item)->trigger();

        const auto shown = MsgBoxTesting::TakeShown();
        if (*c.message) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, c.message);
            EXPECT_EQ(shown[0].title, c.title);
        } else {
            EXPECT_TRUE(shown.empty());
        }
        EXPECT_EQ(Count("select count(*) from logs where pid=?", {novel}), c.novelLogs);
        EXPECT_EQ(Count("select count(*) from logs where pid=?", {atlas}), 1);
        for (int i = 0; i < 3; ++i) {
            const long long tag = SiteTag(wids[i]);
            EXPECT_EQ(tag, c.tags[i]) << i;
            EXPECT_EQ(frm.FindSiteItem(wids[i])->site.tag, tag);
            EXPECT_EQ(Cell(frm, wids[i], colMember), MemberText(tag));
            EXPECT_EQ(Cell(frm, wids[i], colNotes), NotesText(tag));
            // Under Books no product is current, so the count is 0 and the cells must be empty
            // although Novel's log rows exist.
            const long long logged = Count("select count(*) from logs where pid=? and wid=?",
                                           {frm.Current().pid, wids[i]});
            EXPECT_EQ(Cell(frm, wids[i], colSubmission).isEmpty(), logged == 0) << i;
            EXPECT_EQ(frm.FindSiteItem(wids[i])->site.flg == 0, logged == 0) << i;
        }
    }
}

TEST(MainWindow, OpenWebsiteHandsOnlyWebAddressesToTheDesktop) {
    // The second value is the address expected at the desktop, and nullptr means that nothing may
    // be opened. The scheme is matched without regard to case.
    const std::pair<const char *, const char *> cases[] = {
        {"HTTP://example.com/a", "http://example.com/a"},
        {"https://example.com/b?x=1", "https://example.com/b?x=1"},
        {"", nullptr},
        {"/usr/bin/xterm", nullptr},
        {"file:///etc/passwd", nullptr},
        {"calc.exe", nullptr},
    };
    TestDatabase db;
    const long long t = AddTemplet("Books");
    std::vector<long long> wids;
    for (const auto &[stored, opened] : cases)
        wids.push_back(AddSite(t, "w", 0, stored));
    TfrmMain frm;
    std::vector<QUrl> seen;
    // Replaces the hand-over to the desktop with a recorder, so no browser starts during the test.
    frm.openUrl = [&](const QUrl &url) { seen.push_back(url); };
    frm.pmiOpenWebsite->trigger();  // no selected row
    EXPECT_TRUE(seen.empty());
    // The ids were collected in table order, so i picks the matching entry in both. Rows are found
    // by id because the websites share the name "w".
    for (size_t i = 0; i < wids.size(); ++i) {
        seen.clear();
        SelectRow(frm, wids[i]);
        frm.pmiOpenWebsite->trigger();
        if (cases[i].second) {
            ASSERT_EQ(seen.size(), 1u) << cases[i].first;
            EXPECT_EQ(seen[0], QUrl(cases[i].second));
        } else {
            EXPECT_TRUE(seen.empty()) << cases[i].first;
        }
    }
}

TEST(MainWindow, HelpCommandsOpenTheirTopicsAndTheHomePage) {
    TestDatabase db;
    TfrmMain frm;
    std::vector<QUrl> seen;
    frm.openUrl = [&](const QUrl &url) { seen.push_back(url); };
    const std::pair<QAction *, const char *> cases[] = {
        {frm.miTopic, "index.html"},
        {frm.miStepByStep, "step.html"},
    };
    for (const auto &[item, topic] : cases) {
        item->trigger();
        QTextBrowser *help = HelpBrowser();
        ASSERT_NE(help, nullptr) << topic;
        EXPECT_TRUE(help->window()->isVisible());
        EXPECT_EQ(help->source().toLocalFile().toStdString(), HelpTopicPath(topic));
        EXPECT_FALSE(help->toPlainText().isEmpty());
        // Deleting the window deletes the browser inside it, so the next round finds a newly
        // opened one instead of this topic.
        delete help->window();
    }
    frm.miHome->trigger();
    // One address in total also shows that the two help topics did not go through openUrl.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], QUrl(AboutSettings::kProductHome));
}

TEST(MainWindow, AboutOpensModallyAndItsLinksLeaveItOpen) {
    TestDatabase db;
    TfrmMain frm;
    frm.show();
    std::vector<QUrl> seen;
    frm.openUrl = [&](const QUrl &url) { seen.push_back(url); };
    bool checked = false;
    // Triggering the About item blocks until the box closes, so the checks are scheduled
    // beforehand and run inside the box's own event loop.
    QTimer::singleShot(0, &frm, [&] {
        auto *about = qobject_cast<TfrmAbout *>(QApplication::activeModalWidget());
        // A failed assertion leaves only this lambda. The flag then stays false and is reported
        // after the trigger returns.
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->windowTitle(), "About");
        EXPECT_EQ(about->parentWidget(), &frm);
        QTest::mouseClick(about->lblMail, Qt::LeftButton);
        QTest::mouseClick(about->lblWebsite, Qt::LeftButton);
        EXPECT_TRUE(about->isVisible());
        checked = true;
        // Escape closes the box and lets the trigger below return; the visibility check therefore
        // has to come before it.
        QTest::keyClick(about, Qt::Key_Escape);
    });
    frm.miAbout->trigger();
    EXPECT_TRUE(checked);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The labels were clicked mail first, then website, and the recorded addresses must keep that
    // order.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], QUrl(QString("mailto:") + AboutSettings::kSupportMail));
    EXPECT_EQ(seen[1], QUrl(AboutSettings::kMakerWebsite));
}

}  // namespace
