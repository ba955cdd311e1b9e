// From an empty database to a submission through the program's own windows: templets,
// a user, a product and their values made in the editors opened from the main window's
// "Product" menu, then "Submit Now" against the in-process server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTreeWidget>

#include "app/help.h"
#include "app/msgbox.h"
#include "app/upublic.h"
#include "tests/support/dbfixture.h"
#include "tests/support/testserver.h"
#include "tests/ui/product/drive.h"
#include "tests/ui/product/productfixture.h"
#include "ui/common/utextinput.h"
#include "ui/main/umain.h"
#include "ui/product/udata.h"
#include "ui/product/uprodinput.h"
#include "ui/product/uproduct.h"
#include "ui/product/utempinput.h"
#include "ui/product/utemplet.h"

using namespace productfixture;

namespace {

// Passed to AddElement with an attribute's id, for the form fields that send a product's value.
// The field "lang" is added without it and sends its own text.
constexpr long long kBound = 32;

// Opens an editor from the menu item and runs drive in it; the editor is then closed.
template <class E>
void InEditor(QAction *item, const std::function<void(E &)> &drive) {
    // The drive runs inside trigger(), while the editor is modal, so checks placed after InEditor
    // see the main window once the editor has closed. A dialog opened within the drive is handled
    // by a nested DriveNext.
    ASSERT_TRUE(DriveNext<E>([&] { item->trigger(); }, drive));
}

// Without userTemplet this makes a user templet; with it, a product templet that uses the given
// user, who must already exist as a product of userTemplet.
void NewTemplet(TfrmTemplet &ed, const QString &name, const QString &userTemplet = {},
                const QString &user = {}) {
    ASSERT_TRUE(DriveNext<TfrmTempInput>([&] { Click(ed.btnNew); },
                                         [&](TfrmTempInput &d) {
                                             QTest::keyClicks(d.edtTNam, name);
                                             if (userTemplet.isEmpty()) {
                                                 d.cbIsUserTemplet->click();
                                             } else {
                                                 Pick(d.cbTemplet, userTemplet);
                                                 Pick(d.cbUser, user);
                                             }
                                             Click(d.btnOK);
                                         }));
}

// Adds an attribute to the editor's current templet. The flow calls it straight after NewTemplet
// and so relies on the new templet being the current one.
void NewItem(TfrmTemplet &ed, const QString &name) {
    ASSERT_TRUE(DriveNext<TfrmTextInput>([&] { Click(ed.btnNewItem); },
                                         [&](TfrmTextInput &d) {
                                             QTest::keyClicks(d.edtTxt, name);
                                             Click(d.btnOK);
                                         }));
}

// The assertion covers only that the dialog appeared; the steps that follow show whether the
// product was stored.
void NewProduct(TfrmProduct &ed, const QString &name, const QString &templet) {
    ASSERT_TRUE(DriveNext<TfrmProdInput>([&] { Click(ed.btnNew); },
                                         [&](TfrmProdInput &d) {
                                             QTest::keyClicks(d.edtPName, name);
                                             Pick(d.cbTemplet, templet);
                                             Click(d.btnOK);
                                         }));
}

// Chooses a product and types its values from the first attribute on, each ended by Enter,
// in the field the editor offers (a password's own field for a password).
void TypeValues(TfrmProductData &ed, const QString &product, const QStringList &values) {
    Pick(ed.cbProducts, product);
    // Needs a templet with at least one attribute, since the first row is read without a check.
    SelectText(ed.lvNvs, ed.lvNvs->topLevelItem(0)->text(0));
    for (const QString &v : values) {
        // Asked again for each value: Enter moves the selection to the next row, which may be
        // edited in another widget.
        QWidget *field = ed.ValueField();
        field->setFocus();
        // Selects the old text so that typing replaces it, and works for either kind of field
        // through a plain QWidget.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, v);
        // Enter only sets the value in the list. It reaches the database when InEditor closes the
        // editor, as cancelling also saves values already set.
        QTest::keyClick(field, Qt::Key_Return);
    }
}

// The navigation tree as lines, a product indented by two spaces under its templet: "Books", "
// Novel".
QStringList Tree(const TfrmMain &frm) {
    QStringList out;
    for (int i = 0; i < frm.tvNavi->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *node = frm.tvNavi->topLevelItem(i);
        out << node->text(0);
        for (int j = 0; j < node->childCount(); ++j)
            out << "  " + node->child(j)->text(0);
    }
    return out;
}

// The query must yield one number. A name that is not found yields text that is no number, so
// stoll throws and the test fails here rather than going on with a wrong id.
long long Key(const char *sql, const std::string &name) {
    return std::stoll(Text(sql, {name}));
}

TEST(ProductFlow, FromAnEmptyDatabaseToASubmission) {
    TestServer server;
    server.Get("/login", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("welcome", "text/html");
    });
    server.Post("/submit", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("thanks", "text/html");
    });
    server.Start();
    TestDatabase db;
    dm->http.SetEventPump([] { QCoreApplication::processEvents(); });
    MsgBoxTesting::TakeShown();
    TfrmMain frm;
    EXPECT_EQ(frm.tvNavi->topLevelItemCount(), 0);

    InEditor<TfrmTemplet>(frm.miProdTemp, [](TfrmTemplet &ed) {
        NewTemplet(ed, "Members");
        NewItem(ed, "user");
        NewItem(ed, "pass");
    });
    InEditor<TfrmProduct>(frm.miProd, [](TfrmProduct &ed) { NewProduct(ed, "alice", "Members"); });
    InEditor<TfrmProductData>(frm.miProdData, [](TfrmProductData &ed) {
        TypeValues(ed, "alice", {"alice", "s3cret"});
    });
    // The website as the website dialog would store it, while the templet editor is open.
    InEditor<TfrmTemplet>(frm.miProdTemp, [&](TfrmTemplet &ed) {
        NewTemplet(ed, "Books", "Members", "alice");
        NewItem(ed, "title");
        const long long wid = AddSite(ed.CurrentTemplet(), "bookshop");
        const long long login = AddUrl(wid, UserLogin, server.Url("/login"), 1, 0);
        AddElement(login, "u", "", kBound, Key("select iid from itms where inam=?", "user"));
        AddElement(login, "p", "", kBound, Key("select iid from itms where inam=?", "pass"));
        const long long submit = AddUrl(wid, FormSubmit, server.Url("/submit"), 2, 1);
        AddElement(submit, "t", "", kBound, Key("select iid from itms where inam=?", "title"));
        AddElement(submit, "lang", "en");
    });
    EXPECT_EQ(Tree(frm), QStringList{"Books"});
    EXPECT_EQ(frm.lvSites->topLevelItemCount(), 1);

    InEditor<TfrmProduct>(frm.miProd, [](TfrmProduct &ed) { NewProduct(ed, "Novel", "Books"); });
    EXPECT_EQ(Tree(frm), (QStringList{"Books", "  Novel"}));
    EXPECT_EQ(frm.tvNavi->currentItem()->text(0), "Novel");
    InEditor<TfrmProductData>(frm.miProdData, [](TfrmProductData &ed) {
        // The editor opens on the product chosen in the main window.
        EXPECT_EQ(ed.cbProducts->currentText(), "Novel");
        TypeValues(ed, "Novel", {"War & Peace"});
    });

    frm.miSubmit->trigger();
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/login?u=alice&p=s3cret");
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].body, "t=War+%26+Peace&lang=en");
    EXPECT_EQ(frm.sbPanel3->text(), "Done! Succ:1, Fail/Ignore:0, All:1 (Unknown 1)");
    EXPECT_TRUE(MsgBoxTesting::TakeShown().empty());
}

// Deleting the last product templet leaves nothing chosen: its websites and product are
// no longer listed, so no run can act on them.
TEST(ProductFlow, DeletingTheLastProductTempletEmptiesTheMainWindow) {
    TestDatabase db;
    MsgBoxTesting::TakeShown();
    const long long users = AddTemplet("Users", 2);
    const long long alice = AddProduct(users, "alice");
    const long long books = AddTemplet("Books", 1, users, alice);
    AddProduct(books, "Novel");
    AddSite(books, "bookshop");
    TfrmMain frm;
    // Checks the starting point, so that the zeros and empty lists below are known to result from
    // the deletion.
    ASSERT_EQ(frm.Current().tid, books);
    ASSERT_EQ(frm.lvSites->topLevelItemCount(), 1);

    InEditor<TfrmTemplet>(frm.miProdTemp, [](TfrmTemplet &ed) {
        // The box shows a product templet with its user in brackets, so the name alone would not
        // be found.
        Pick(ed.cbTemplets, "Books (alice)");
        MsgBoxTesting::QueueAnswer(QMessageBox::Yes);
        Click(ed.btnDelete);
    });
    EXPECT_EQ(MsgBoxTesting::TakeShown().size(), 1u);
    // Users and alice are still in the database, but a user templet is not part of this tree.
    EXPECT_EQ(frm.tvNavi->topLevelItemCount(), 0);
    EXPECT_EQ(frm.lvSites->topLevelItemCount(), 0);
    // A pid and tid of 0 stand for nothing chosen.
    EXPECT_EQ(frm.Current().pid, 0);
    EXPECT_EQ(frm.Current().tid, 0);
    EXPECT_EQ(frm.sbPanel1->text(), "");
    EXPECT_EQ(frm.sbPanel2->text(), "");
}

// The editors leave the chosen product chosen while it exists, so that the next run sends
// what the user chose; a deleted one gives way to the first product.
TEST(ProductFlow, ClosingAnEditorKeepsTheChosenProduct) {
    TestDatabase db;
    MsgBoxTesting::TakeShown();
    const long long users = AddTemplet("Users", 2);
    const long long alice = AddProduct(users, "alice");
    const long long books = AddTemplet("Books", 1, users, alice);
    const long long music = AddTemplet("Music", 1, users, alice);
    AddProduct(books, "Novel");
    AddProduct(music, "Album");
    // Single is the second product of the second templet, so a window that fell back to the first
    // product, Novel, would be noticed.
    const long long single = AddProduct(music, "Single");
    // This one log row accounts for "Succ:1, Fail:0, All:1" in the status bar below.
    AddLog(single, AddSite(music, "records"), 1, "2026-01-02");
    TfrmMain frm;
    ASSERT_EQ(frm.tvNavi->currentItem()->text(0), "Novel");
    // Products are child nodes, so the search has to be recursive to reach them.
    const auto found = frm.tvNavi->findItems("Single", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    frm.tvNavi->setCurrentItem(found.first());
    ASSERT_EQ(frm.Current().pid, single);

    // The empty drive leaves the editor open and DriveNext cancels it: merely opening and closing
    // must not move the choice.
    InEditor<TfrmTemplet>(frm.miProdTemp, [](TfrmTemplet &) {});
    EXPECT_EQ(frm.Current().pid, single);
    EXPECT_EQ(frm.tvNavi->currentItem()->text(0), "Single");
    EXPECT_EQ(frm.sbPanel2->text(), "Succ:1, Fail:0, All:1");

    InEditor<TfrmProduct>(frm.miProd, [](TfrmProduct &ed) {
        // Renaming it keeps it chosen too.
        SelectText(ed.lvProducts, "Single");
        ASSERT_TRUE(DriveNext<TfrmProdInput>([&] { Click(ed.btnEdit); },
                                             [](TfrmProdInput &d) {
                                                 d.edtPName->setText("Single B-side");
                                                 Click(d.btnOK);
                                             }));
    });
    EXPECT_EQ(frm.Current().pid, single);
    // The pid stays the same while the shown name changes, so the panel has to be refreshed
    // although the choice has not moved.
    EXPECT_EQ(frm.sbPanel1->text(), "Single B-side");

    InEditor<TfrmProduct>(frm.miProd, [](TfrmProduct &ed) {
        SelectText(ed.lvProducts, "Single B-side");
        MsgBoxTesting::QueueAnswer(QMessageBox::Yes);
        Click(ed.btnDelete);
    });
    EXPECT_EQ(MsgBoxTesting::TakeShown().size(), 1u);
    // With Single gone the choice falls to Novel, the first product in the tree.
    EXPECT_EQ(frm.tvNavi->currentItem()->text(0), "Novel");
}

TEST(ProductFlow, HelpOpensEachEditorsTopic) {
    TestDatabase db;
    struct Case {
        const char *topic;
        std::function<void()> help;
    };
    // The windows are declared before the cases because the lambdas hold references to them.
    TfrmTemplet templet;
    TfrmProduct product;
    TfrmProductData data;
    // Shown without modal loops, so all three are open together and none blocks clicks in another.
    for (QWidget *w : {static_cast<QWidget *>(&templet), static_cast<QWidget *>(&product),
                       static_cast<QWidget *>(&data)})
        w->show();
    const Case cases[] = {
        {"templet.html", [&] { Click(templet.btnHelp); }},
        {"product.html", [&] { Click(product.btnHelp); }},
        {"data.html", [&] { Click(data.btnHelp); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.topic);
        c.help();
        QTextBrowser *help = HelpBrowser();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->window()->isVisible());
        // Compares the page's local path with the topic's, so help that opens on a wrong page
        // fails as well.
        EXPECT_EQ(help->source().toLocalFile().toStdString(), HelpTopicPath(c.topic));
        EXPECT_FALSE(help->toPlainText().isEmpty());
        // Destroys the browser along with its window, so that the next editor has to open help
        // afresh and cannot pass on a window left from this case.
        delete help->window();
    }
}

}  // namespace
