// The product editor and its entry dialog on a temp database.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "app/msgbox.h"
#include "tests/support/dbfixture.h"
#include "tests/ui/common/modal.h"
#include "tests/ui/product/drive.h"
#include "tests/ui/product/editorfixture.h"
#include "ui/product/uprodinput.h"
#include "ui/product/uproduct.h"

using namespace productfixture;

namespace {

// Adds to the fixture's Users and alice a product templet Books, whose user is alice, with the
// products Novel and Atlas. The order of insertion matters: the list tests expect alice, Novel,
// Atlas from the top.
class Products : public EditorTest {
  protected:
    void SetUp() override {
        // Has to run first: the next line stores the ids of Users and alice in Books, and both are
        // 0 until the base has made them.
        EditorTest::SetUp();
        books = AddTemplet("Books", 1, users, alice);
        novel = AddProduct(books, "Novel");
        atlas = AddProduct(books, "Atlas");
    }

    long long books = 0, novel = 0, atlas = 0;
};

// OK checks the name before the templet. A refusal keeps the dialog open, writes its reason in the
// label and moves the focus to the field to fill in.
TEST_F(Products, EntryDialogChecksTheNameThenTheTemplet) {
    TfrmProdInput dlg;
    EXPECT_EQ(Entries(dlg.cbTemplet), (QStringList{"Users", "Books"}));
    // Nothing is preselected (index -1), which is what lets the templet check below fail once a
    // name is there.
    EXPECT_EQ(dlg.cbTemplet->currentIndex(), -1);
    const auto result = RunModal(dlg, [&] {
        EXPECT_EQ(dlg.lblMsg->text(), "");
        Click(dlg.btnOK);
        EXPECT_EQ(dlg.lblMsg->text(), "Product name cann't be empty!");
        EXPECT_EQ(FocusName(dlg), "edtPName");
        QTest::keyClicks(dlg.edtPName, "Globe");
        // Return acts as OK here. The name now passes, so the message moves on to the templet.
        Press(dlg, Qt::Key_Return);
        EXPECT_EQ(dlg.lblMsg->text(), "Templet cann't be empty");
        EXPECT_EQ(FocusName(dlg), "cbTemplet");
        EXPECT_TRUE(dlg.isVisible());
        Pick(dlg.cbTemplet, "Books");
        Click(dlg.btnOK);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // The dialog object outlives its modal run, so the entered values are read from it after it
    // has closed.
    EXPECT_EQ(dlg.PNam(), "Globe");
    EXPECT_EQ(dlg.TID(), books);
    EXPECT_EQ(dlg.TNam(), "Books");
}

// Uses a bare TestDatabase, because the fixture's SetUp would already have added the templet
// Users.
TEST(ProdInput, WithoutTempletsNoProductCanBeEntered) {
    TestDatabase db;
    TfrmProdInput dlg;
    EXPECT_EQ(dlg.cbTemplet->count(), 0);
    const auto result = RunModal(dlg, [&] {
        QTest::keyClicks(dlg.edtPName, "Globe");
        Click(dlg.btnOK);
        EXPECT_EQ(dlg.lblMsg->text(), "Templet cann't be empty");
    });
    // No result means that the dialog was still open when the drive ended: OK had refused to close
    // it.
    EXPECT_EQ(result, std::nullopt);
}

// An id above 0 locks the list even when no templet has it: 4242 leaves the text empty and the
// list disabled. With 0 and -1 nothing is chosen and the user may still pick.
TEST_F(Products, SettingTheTempletLocksTheList) {
    struct Case {
        long long tid;
        const char *chosen;
        bool locked;
    };
    const Case cases[] = {
        {books, "Books", true}, {4242, "", true}, {0, "", false}, {-1, "", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tid);
        TfrmProdInput dlg;
        dlg.SetTID(c.tid);
        EXPECT_EQ(dlg.cbTemplet->currentText(), c.chosen);
        EXPECT_EQ(dlg.cbTemplet->isEnabled(), !c.locked);
    }
}

// The editor on screen, its commands driven with the mouse and the keyboard.
class Editor : public Products {
  protected:
    // Enters a product through the dialog that open shows.
    static bool Enter(const std::function<void()> &open,
                      const std::function<void(TfrmProdInput &)> &fill) {
        // Returns true once the dialog was shown, even if OK refused the input; DriveNext then
        // cancels it. Callers therefore check the list or the database for the outcome.
        return DriveNext<TfrmProdInput>(open, [&](TfrmProdInput &d) {
            fill(d);
            Click(d.btnOK);
        });
    }

    // Reads the database directly, so that a test compares the stored bytes and not the text a
    // window shows.
    static std::string StoredName(long long pid) {
        return Text("select pnam from prds where pid=?", {pid});
    }
};

TEST_F(Editor, ListsProductsOfExistingTempletsAndCreatesNewOnes) {
    // No templet has the id 999, so the row exists in prds but must be absent from the three rows
    // expected below.
    AddProduct(999, "stray");  // its templet is gone
    TfrmProduct ed;
    // Shown without a modal loop, so the test goes on and each command's entry dialog becomes the
    // active modal widget that DriveNext looks for.
    ed.show();
    EXPECT_EQ(Column(ed.lvProducts), (QStringList{"alice", "Novel", "Atlas"}));
    EXPECT_EQ(Column(ed.lvProducts, 1), (QStringList{"Users", "Books", "Books"}));
    EXPECT_TRUE(ed.lvProducts->selectedItems().isEmpty());

    // Names are stored exactly as typed; "New" is the default button.
    const QString names[] = {"O'Brien", "   ", QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac"),
                             "Novel"};
    // An apostrophe, a name of blanks alone, non-ASCII text and a name already in use are each
    // accepted: blanks do not count as empty, and names need not be unique.
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        // The focus is put back on the list each time, so that Enter is pressed there and not on a
        // button that holds the focus.
        ed.lvProducts->setFocus();
        ASSERT_TRUE(Enter([&] { QTest::keyClick(ed.lvProducts, Qt::Key_Return); },
                          [&](TfrmProdInput &d) {
                              Type(d.edtPName, name);
                              Pick(d.cbTemplet, "Books");
                          }));
        // A new product is appended, so its row is the last one, and it becomes the selected row.
        QTreeWidgetItem *row = ed.lvProducts->topLevelItem(ed.lvProducts->topLevelItemCount() - 1);
        EXPECT_EQ(row->text(0), name);
        EXPECT_EQ(row->text(1), "Books");
        EXPECT_TRUE(row->isSelected());
        // The row just inserted is the one with the highest pid; its name is compared as UTF-8
        // bytes.
        EXPECT_EQ(Text("select pnam from prds order by pid desc limit 1", {}),
                  name.toUtf8().toStdString());
        EXPECT_EQ(Text("select tid from prds order by pid desc limit 1", {}),
                  std::to_string(books));
    }
    // A user is a product of a user templet.
    ASSERT_TRUE(Enter([&] { Click(ed.btnNew); },
                      [](TfrmProdInput &d) {
                          QTest::keyClicks(d.edtPName, "bob");
                          Pick(d.cbTemplet, "Users");
                      }));
    EXPECT_EQ(Selected(ed.lvProducts, 1), "Users");
    // Two rows: alice from the fixture and bob from the dialog.
    EXPECT_EQ(Count("select count(*) from prds where tid=?", {users}), 2);
    // Cancel stores nothing.
    const long long count = Count("select count(*) from prds");
    // That the dialog was shown is checked too; otherwise a button that did nothing would also
    // leave the count unchanged.
    EXPECT_TRUE(DriveNext<TfrmProdInput>([&] { Click(ed.btnNew); },
                                         [](TfrmProdInput &d) { Press(d, Qt::Key_Escape); }));
    EXPECT_EQ(Count("select count(*) from prds"), count);
}

TEST_F(Editor, EditRenamesWithTheTempletLocked) {
    const std::string latin1 = "Caf\xe9";  // bytes that are not UTF-8, kept unless edited
    const long long cafe = AddProduct(books, latin1);
    TfrmProduct ed;
    ed.show();
    // With no row selected the command must open nothing. Asking for a plain QDialog makes a
    // dialog of whatever type count as a failure.
    EXPECT_FALSE(DriveNext<QDialog>([&] { Click(ed.btnEdit); }, [](QDialog &) {}));

    // Row 1 is Novel, below alice. The pointer is read again after the edit, so renaming has to
    // change this item in place; a rebuilt list would leave it dangling.
    QTreeWidgetItem *row = ed.lvProducts->topLevelItem(1);
    const QRect r = ed.lvProducts->visualItemRect(row);
    ASSERT_TRUE(Enter(
        [&] {
            // The rectangle is in viewport coordinates, so the events go to the viewport. The
            // single click comes first, as it does when a user double-clicks.
            QTest::mouseClick(ed.lvProducts->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(ed.lvProducts->viewport(), Qt::LeftButton, {}, r.center());
        },
        [](TfrmProdInput &d) {
            EXPECT_EQ(d.edtPName->text(), "Novel");
            EXPECT_EQ(d.cbTemplet->currentText(), "Books");
            EXPECT_FALSE(d.cbTemplet->isEnabled());
            d.edtPName->setText("War and Peace");
        }));
    EXPECT_EQ(StoredName(novel), "War and Peace");
    EXPECT_EQ(row->text(0), "War and Peace");
    EXPECT_EQ(Text("select tid from prds where pid=?", {novel}), std::to_string(books));

    // The list shows the single byte e9 as é, so the row is found by its Unicode text.
    SelectText(ed.lvProducts, QString::fromUtf8("Caf\xc3\xa9"));
    ASSERT_TRUE(Enter([&] { Click(ed.btnEdit); }, [](TfrmProdInput &) {}));
    // OK without an edit leaves the four stored bytes alone. Writing the shown text back would
    // store é as the two bytes c3 a9.
    EXPECT_EQ(StoredName(cafe), latin1);
}

TEST_F(Editor, DeleteAsksAndRemovesTheProductWithItsDataAndLog) {
    const long long other = AddProduct(books, "Globe");
    const long long site = AddSite(books, "s");
    // Each product gets one value and one log row, so that a deletion that misses a table, or
    // reaches another product, shows in the counts.
    for (long long pid : {novel, atlas, other}) {
        SetValue(pid, 1, "v");
        AddLog(pid, site, 1, "2026-01-02");
    }
    TfrmProduct ed;
    ed.show();
    Click(ed.btnDelete);  // no row: nothing asked
    EXPECT_TRUE(MsgBoxTesting::TakeShown().empty());

    SelectText(ed.lvProducts, "Atlas");
    const std::string before = Snapshot();
    Click(ed.btnDelete);  // answered No
    // A failed ASSERT inside the helper returns from the helper only; this wrapper ends the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(
        ExpectConfirmAsked("Are you sure to delete this product?\nThis would also delete all its "
                           "data!\nContinue to delete anyway?"));
    EXPECT_EQ(Snapshot(), before);

    struct Case {
        const char *row;
        long long pid;
        const char *selectedAfter;
    };
    // The selection moves to the row below, or to the one above when the last row goes. From
    // alice, Novel, Atlas, Globe, deleting Atlas selects Globe; deleting Globe, now last, selects
    // Novel. The second case depends on the first.
    const Case cases[] = {{"Atlas", atlas, "Globe"}, {"Globe", other, "Novel"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        SelectText(ed.lvProducts, c.row);
        // Queued before the click, because the question is answered while the click is being
        // handled.
        MsgBoxTesting::QueueAnswer(QMessageBox::Yes);
        Click(ed.btnDelete);
        // Takes the question in every round; a box left recorded would spoil the next count or
        // fail TearDown.
        EXPECT_EQ(MsgBoxTesting::TakeShown().size(), 1u);
        EXPECT_EQ(Count("select count(*) from prds where pid=?", {c.pid}), 0);
        EXPECT_EQ(Count("select count(*) from nvds where pid=?", {c.pid}), 0);
        EXPECT_EQ(Count("select count(*) from logs where pid=?", {c.pid}), 0);
        EXPECT_EQ(Selected(ed.lvProducts), c.selectedAfter);
    }
    EXPECT_EQ(Column(ed.lvProducts), (QStringList{"alice", "Novel"}));
    EXPECT_EQ(Count("select count(*) from nvds where pid=?", {novel}), 1);
    EXPECT_EQ(Count("select count(*) from logs where pid=?", {novel}), 1);
}

// Deleting a user says which product templets register and log in with it.
TEST_F(Editor, DeletingAUserSaysWhichTempletsUseIt) {
    // A second templet with the same user, so that the question has to list two names, Books and
    // Music.
    AddTemplet("Music", 1, users, alice);
    TfrmProduct ed;
    ed.show();
    SelectText(ed.lvProducts, "alice");
    Click(ed.btnDelete);  // answered No
    ASSERT_NO_FATAL_FAILURE(
        ExpectConfirmAsked("Are you sure to delete this product?\nThis would also delete all its "
                           "data!\nContinue to delete anyway?\n\nThe product templets Books, "
                           "Music register and log in with this user."));
    EXPECT_EQ(Count("select count(*) from prds where pid=?", {alice}), 1);
}

TEST_F(Editor, AFailedDeletionKeepsTheListAndTheDatabase) {
    // Gives Novel a dependent row: should it be deleted before prds refuses, the snapshot shows
    // whether it was restored.
    SetValue(novel, 1, "v");
    TfrmProduct ed;
    ed.show();
    SelectText(ed.lvProducts, "Novel");
    const std::string before = Snapshot();
    Refuse("before delete on prds");
    MsgBoxTesting::QueueAnswer(QMessageBox::Yes);
    Click(ed.btnDelete);
    const auto shown = MsgBoxTesting::TakeShown();
    // The first box is the question answered Yes, the second reports the error, hence index 1
    // below.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[1].text.contains("refused by test"));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Column(ed.lvProducts), (QStringList{"alice", "Novel", "Atlas"}));
    EXPECT_EQ(Selected(ed.lvProducts), "Novel");
}

}  // namespace
