// What a new user meets first: the main window's size and place kept per user, the keyboard
// conventions (mnemonics, F1, Enter, Ctrl+Q), the first focus of the dialogs, the row an
// edit leaves selected, and the message panel that never widens the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QTest>
#include <QTextBrowser>
#include <functional>
#include <map>

#include "app/help.h"
#include "engine/uimgval.h"
#include "tests/support/dbfixture.h"
#include "tests/ui/common/modal.h"
#include "tests/ui/main/mainfixture.h"
#include "tests/ui/main/mainwindow.h"
#include "ui/common/utextinput.h"
#include "ui/common/windowsize.h"
#include "ui/product/udata.h"
#include "ui/product/uprodinput.h"
#include "ui/product/uproduct.h"
#include "ui/product/utemplet.h"
#include "ui/site/uinput.h"
#include "ui/site/usite.h"
#include "ui/site/uurl.h"

using namespace mainfixture;
using namespace mainwindow;

namespace {

// Each test drives real windows over a fresh TestDatabase and compares what a user would see or
// reach with the keyboard. Tests with several windows walk a table of cases whose functions build
// a window on the heap, name the widget to look at and, where needed, watch for the dialog to
// come; the loop then shows, checks and deletes it. Key presses and focus checks need the window
// active first, so ShowActive waits for that before they run. Its ASSERT leaves only the helper,
// so after a failed wait the calling test still goes on, already marked as failed.
void ShowActive(QWidget *w) {
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// The topic the help window shows, "" while none is open; the help window is closed.
std::string TopicShownAndClose() {
    // Deleting the window each time keeps cases apart: a later call can't find an earlier topic,
    // and "" means that the last key press opened no help.
    QTextBrowser *browser = HelpBrowser();
    if (!browser)
        return {};
    // The path is copied out before the delete below, because the browser goes with its window.
    const std::string path = browser->source().toLocalFile().toStdString();
    delete browser->window();
    return path;
}

// The first window is moved, resized and closed, then a second one is built and must come up the
// same. State is forgotten at the start so that no earlier run shapes the result, and again at the
// end so that later tests don't inherit this geometry.
TEST(FirstUse, SizePlaceSplitterAndColumnsAreKeptAcrossTwoStarts) {
    TestDatabase db;
    AddSite(AddTemplet("Books"), "a");
    ForgetWindowState();
    const QRect room = QApplication::primaryScreen()->availableGeometry();
    // The place is derived from the free screen area so that it fits any screen: 20 pixels stay
    // free on the left and 80 on the right, 30 above and 60 below. A window that didn't fit could
    // be moved or shrunk, and the comparison would fail for the wrong reason.
    const QRect place(room.left() + 20, room.top() + 30, room.width() - 100, room.height() - 90);
    QList<int> split;
    {
        // The inner scope destroys the first window before the second is built, so the values can
        // only come from what was stored.
        TfrmMain frm;
        frm.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
        frm.setGeometry(place);
        frm.spV->setSizes({150, place.width() - 150});
        frm.lvSites->setColumnWidth(colName, 233);
        frm.lvSites->setColumnWidth(colSubmission, 77);
        QCoreApplication::processEvents();
        // The splitter sizes are read back instead of reusing the requested ones, since QSplitter
        // adjusts a request to the room it has, its handle and the minimum sizes.
        split = frm.spV->sizes();
        frm.close();
    }
    TfrmMain frm;
    frm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
    EXPECT_EQ(frm.geometry(), place);
    EXPECT_EQ(frm.spV->sizes(), split);
    EXPECT_EQ(frm.lvSites->columnWidth(colName), 233);
    EXPECT_EQ(frm.lvSites->columnWidth(colSubmission), 77);
    // Closing comes before forgetting, so that whatever this close stores is wiped as well.
    frm.close();
    ForgetWindowState();
}

TEST(FirstUse, TheFirstStartShowsEveryColumnCentred) {
    TestDatabase db;
    ForgetWindowState();
    TfrmMain frm;
    frm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
    const QRect room = frm.screen()->availableGeometry();
    EXPECT_EQ(frm.size(), FirstMainWindowSize(room.size()));
    // The distance is horizontal plus vertical offset; two pixels are allowed because centres of
    // integer rectangles are rounded.
    EXPECT_LE((frm.geometry().center() - room.center()).manhattanLength(), 2);
    const QHeaderView *header = frm.lvSites->header();
    // The section position is where Notes begins, counted from the left edge of the first section,
    // so at least 60 pixels of that column must fit in the viewport without scrolling.
    EXPECT_GE(frm.lvSites->viewport()->width(), header->sectionPosition(colNotes) + 60)
        << "the Notes column is cut";
}

// Every menu and every item has an Alt mnemonic of its own within its menu.
TEST(FirstUse, EveryMenuAndItemHasItsOwnMnemonic) {
    TestDatabase db;
    TfrmMain frm;
    // The popup menu pmSites is listed by hand because the loop below collects only the menu bar
    // and the menus hanging from it.
    std::vector<QWidget *> containers = {frm.menuBar(), frm.pmSites};
    for (QAction *a : frm.menuBar()->actions()) {
        if (a->menu())
            containers.push_back(a->menu());
    }
    for (QWidget *container : containers) {
        // The map is new for each container: the same letter may serve in two different menus, but
        // not twice in one.
        std::map<QChar, QString> taken;
        for (QAction *a : container->actions()) {
            if (a->isSeparator())
                continue;
            const QString text = a->text();
            const qsizetype amp = text.indexOf('&');
            // The first ampersand has to stand before a letter. With "&Open", amp is 0 and the key
            // is 'o'; a text without an ampersand gives -1 and ends the test.
            ASSERT_TRUE(amp >= 0 && amp + 1 < text.size() && text[amp + 1].isLetter())
                << text.toStdString();
            // Mnemonics ignore case, so "&Save" and "&sort" would clash on 's'.
            const QChar key = text[amp + 1].toLower();
            EXPECT_FALSE(taken.count(key))
                << text.toStdString() << " and " << taken[key].toStdString();
            taken[key] = text;
        }
    }
}

TEST(FirstUse, CtrlQExits) {
    TestDatabase db;
    TfrmMain frm;
    ShowActive(&frm);
    QTest::keyClick(&frm, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(frm.isVisible());
}

// F1 shows the topic of the window that is active.
TEST(FirstUse, F1OpensTheHelpTopicOfTheActiveWindow) {
    TestDatabase db;
    const long long books = AddTemplet("Books");
    const long long novel = AddProduct(books, "Novel");
    AddSite(books, "a");
    struct Case {
        const char *topic;
        std::function<QWidget *()> make;
    };
    // The main window lives on the stack through all cases and is itself the first one; the other
    // windows are made one at a time beside it.
    TfrmMain frm;
    const Case cases[] = {
        {"main.html", [&] { return static_cast<QWidget *>(&frm); }},
        {"website.html", [] { return new TfrmSite; }},
        {"url.html", [] { return new TfrmURL; }},
        {"element.html", [] { return new TfrmInput; }},
        {"templet.html", [] { return new TfrmTemplet; }},
        {"imgval.html", [] { return new TfrmImgVal(nullptr); }},
        {"data.html",
         [novel] {
             auto *data = new TfrmProductData;
             data->ShowProductOf(novel);
             return data;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.topic);
        QWidget *w = c.make();
        ShowActive(w);
        // The key goes to the focused child, as a real press would, and to the window itself only
        // when nothing has focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_F1);
        EXPECT_EQ(TopicShownAndClose(), HelpTopicPath(c.topic));
        // The loop owns the windows its cases make with new, but must not delete the main window.
        if (w != &frm)
            delete w;
    }
}

// Enter on a website row opens it, as F2 does; once the dialog is closed, the row is still
// the selected one and in view, also when the list had been scrolled away from it.
TEST(FirstUse, EnterOpensTheRowWhichStaysSelectedInView) {
    TestDatabase db;
    const long long books = AddTemplet("Books");
    long long wid = 0;
    for (int i = 0; i < 80; ++i)
        wid = AddSite(books, "site" + std::to_string(i));
    TfrmMain frm;
    ShowActive(&frm);
    SelectRow(frm, wid);
    frm.lvSites->setFocus();
    frm.lvSites->scrollToTop();
    long long opened = 0;
    OnNextDialog<TfrmSite>(&frm, [&](TfrmSite &dlg) { opened = dlg.SiteID(); });
    QTest::keyClick(frm.lvSites, Qt::Key_Return);
    EXPECT_EQ(opened, wid);
    SiteItem *row = frm.FindSiteItem(wid);
    EXPECT_EQ(frm.SelectedSite(), row);
    const QRect shown = frm.lvSites->visualItemRect(row);
    EXPECT_TRUE(frm.lvSites->viewport()->rect().contains(shown)) << "row out of view";
}

// Enter on a row of a dialog's list opens that row, as a double-click does, and not the
// dialog's default button.
TEST(FirstUse, EnterOnADialogsRowOpensThatRow) {
    TestDatabase db;
    const long long books = AddTemplet("Books");
    AddProduct(books, "Novel");
    Insert("insert into itms (tid,inam) values (?,?)", {books, "Title"});
    const long long wid = AddSite(books, "a");
    const long long uid = AddUrl(wid, 1, "http://127.0.0.1:1/form");
    AddElement(uid, "title", "x");
    struct Case {
        const char *name;
        std::function<QDialog *()> make;
        std::function<QAbstractItemView *(QDialog *)> list;
        // Sets the watcher that writes into opened, and returns the text which that row's dialog
        // should report.
        std::function<std::string(QDialog *)> expectOpened;  // watches for the row's dialog
    };
    std::string opened;
    // Shared by the first two cases. The second adds an element row on top, which is why the URL
    // row is made current here first.
    const auto site = [wid] {
        auto *dlg = new TfrmSite;
        dlg->SetSiteID(wid);
        dlg->lvForms->setCurrentItem(dlg->UrlRow(0));
        return static_cast<QDialog *>(dlg);
    };
    const Case cases[] = {
        {"website: a URL row", site, [](QDialog *d) { return static_cast<TfrmSite *>(d)->lvForms; },
         [&opened](QDialog *d) {
             OnNextDialog<TfrmURL>(d, [&opened](TfrmURL &u) { opened = u.URL(); });
             return std::string("http://127.0.0.1:1/form");
         }},
        {"website: an element row",
         [site] {
             auto *dlg = static_cast<TfrmSite *>(site());
             dlg->lvNvs->setCurrentItem(dlg->ElementRow(0));
             return static_cast<QDialog *>(dlg);
         },
         [](QDialog *d) { return static_cast<TfrmSite *>(d)->lvNvs; },
         [&opened](QDialog *d) {
             OnNextDialog<TfrmInput>(d, [&opened](TfrmInput &in) { opened = in.Nam(); });
             return std::string("title");
         }},
        {"product editor: a product row",
         [] {
             auto *dlg = new TfrmProduct;
             dlg->lvProducts->setCurrentItem(dlg->lvProducts->topLevelItem(0));
             return static_cast<QDialog *>(dlg);
         },
         [](QDialog *d) { return static_cast<TfrmProduct *>(d)->lvProducts; },
         [&opened](QDialog *d) {
             OnNextDialog<TfrmProdInput>(d, [&opened](TfrmProdInput &in) { opened = in.PNam(); });
             return std::string("Novel");
         }},
        {"templet editor: an attribute row",
         [] {
             auto *dlg = new TfrmTemplet;
             dlg->cbTemplets->setCurrentIndex(1);
             // The change handler is called directly so that the attribute rows are loaded before
             // the first one is picked; topLevelItem(0) would be null on an empty list.
             dlg->cbTempletsChange();
             dlg->lvItems->setCurrentItem(dlg->lvItems->topLevelItem(0));
             return static_cast<QDialog *>(dlg);
         },
         [](QDialog *d) { return static_cast<TfrmTemplet *>(d)->lvItems; },
         [&opened](QDialog *d) {
             OnNextDialog<TfrmTextInput>(d, [&opened](TfrmTextInput &in) { opened = in.Txt(); });
             return std::string("Title");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDialog *dlg = c.make();
        ShowActive(dlg);
        QAbstractItemView *list = c.list(dlg);
        list->setFocus();
        // This reset keeps the text of an earlier case from passing for this one when no dialog
        // opens.
        opened = "(nothing opened)";
        const std::string wanted = c.expectOpened(dlg);
        QTest::keyClick(list, Qt::Key_Return);
        QCoreApplication::processEvents();  // a dialog that never came is said in this case
        EXPECT_EQ(opened, wanted);
        // Had Enter also reached a default button that closes the dialog, it would no longer be
        // visible.
        EXPECT_TRUE(dlg->isVisible());
        delete dlg;
    }
}

// A long message is cut short with "…" and whole in the panel's tool tip; it never makes
// the window wider.
TEST(FirstUse, ALongMessageIsCutShortAndWholeInTheToolTip) {
    TestDatabase db;
    TfrmMain frm;
    ShowActive(&frm);
    const int width = frm.width();
    // Eight repeats of 46 characters after "Failed: " make 376 characters, meant to be far more
    // than the panel can show.
    const QString longText =
        "Failed: " + QString("the answer page says the category is unknown; ").repeated(8);
    frm.ShowMsg(longText);
    // Layout changes are handled through events, so the width is compared only after these have
    // run; before that, a growing window could go unnoticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(frm.width(), width);
    // The panel keeps the full message as its text, while ShownText is the shortened form on
    // screen.
    EXPECT_EQ(frm.sbPanel3->text(), longText);
    EXPECT_TRUE(frm.sbPanel3->ShownText().endsWith(QChar(0x2026)))
        << frm.sbPanel3->ShownText().toStdString();
    EXPECT_EQ(frm.sbPanel3->toolTip(), longText);
    // A short message after the long one shows that the tool tip is cleared again and doesn't keep
    // the old text.
    frm.ShowMsg("Done! Succ:1, Fail:0, All:1");
    EXPECT_EQ(frm.sbPanel3->ShownText(), "Done! Succ:1, Fail:0, All:1");
    EXPECT_EQ(frm.sbPanel3->toolTip(), "");
}

// Each dialog starts where the user goes on: the field filled first.
TEST(FirstUse, DialogsStartAtTheFieldFilledFirst) {
    TestDatabase db;
    const long long books = AddTemplet("Books");
    const long long novel = AddProduct(books, "Novel");
    Insert("insert into itms (tid,inam) values (?,?)", {books, "Title"});
    const long long wid = AddSite(books, "a");
    AddUrl(wid, 1, "http://127.0.0.1:1/a");
    struct Case {
        const char *name;
        std::function<QDialog *()> make;
        // Asked only after the dialog is shown, and given the dialog because the widget belongs to
        // the instance just made.
        std::function<QWidget *(QDialog *)> expected;
    };
    const Case cases[] = {
        {"new website", [] { return new TfrmSite; },
         [](QDialog *d) { return static_cast<TfrmSite *>(d)->edtName; }},
        {"stored website",
         [wid] {
             auto *site = new TfrmSite;
             site->SetSiteID(wid);
             return site;
         },
         [](QDialog *d) { return static_cast<TfrmSite *>(d)->lvForms; }},
        {"element, typed value",
         [] {
             auto *input = new TfrmInput;
             // The two element cases differ in this switch: false expects the focus in cbCustom,
             // true in cbPre, which is also given the template's attributes.
             input->SetIsPredef(false);
             return input;
         },
         [](QDialog *d) { return static_cast<TfrmInput *>(d)->cbCustom; }},
        {"element, bound value",
         [books] {
             auto *input = new TfrmInput;
             input->SetIsPredef(true);
             input->LoadAttributes(books);
             return input;
         },
         [](QDialog *d) { return static_cast<TfrmInput *>(d)->cbPre; }},
        {"product data on the chosen product",
         [novel] {
             auto *data = new TfrmProductData;
             data->ShowProductOf(novel);
             return data;
         },
         [](QDialog *d) { return static_cast<TfrmProductData *>(d)->ValueField(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDialog *dlg = c.make();
        ShowActive(dlg);
        QWidget *focus = QApplication::focusWidget();
        QWidget *expected = c.expected(dlg);
        // An editable box's line edit holds the focus for it.
        EXPECT_TRUE(focus == expected || (focus && expected->isAncestorOf(focus)))
            << (focus ? focus->objectName().toStdString() : "none");
        delete dlg;
    }
}

}  // namespace
