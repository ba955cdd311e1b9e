// The templet editor and its entry dialog on a temp database.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "app/msgbox.h"
#include "records/templets.h"
#include "tests/ui/common/modal.h"
#include "tests/ui/product/drive.h"
#include "tests/ui/product/editorfixture.h"
#include "ui/common/utextinput.h"
#include "ui/product/utempinput.h"
#include "ui/product/utemplet.h"

using namespace productfixture;

namespace {

// User templets Users (alice, bob) and Empty (no users).
class Templets : public EditorTest {
  protected:
    // The base set-up comes first because it provides the templet Users and its user alice. Adding
    // bob after her fixes the order "alice", "bob" that the list checks expect.
    void SetUp() override {
        EditorTest::SetUp();
        bob = AddProduct(users, "bob");
        empty = AddTemplet("Empty", 2);
    }

    long long bob = 0, empty = 0;
};

TEST_F(Templets, EntryDialogChecksInOrder) {
    // Each case acts on a new dialog before OK is pressed. The table follows the order of the
    // checks: name, then user templet, then user, with only the first failure reported.
    struct Case {
        const char *name;
        std::function<void(TfrmTempInput &)> act;
        const char *note;  // "" when OK closes the dialog
        const char *focus;
        const char *userName;
    };
    const Case cases[] = {
        {"no name", [](TfrmTempInput &) {}, "Templet name can't be empty.", "edtTNam", ""},
        {"no name, user templet", [](TfrmTempInput &d) { d.cbIsUserTemplet->click(); },
         "Templet name can't be empty.", "edtTNam", ""},
        {"product templet without user templet",
         [](TfrmTempInput &d) { QTest::keyClicks(d.edtTNam, "Books"); },
         "Please select a user templet.", "cbTemplet", ""},
        {"user templet without users",
         [](TfrmTempInput &d) {
             QTest::keyClicks(d.edtTNam, "Books");
             Pick(d.cbTemplet, "Empty");
             // With no entries in the user list, OK still reports the missing user and not the
             // user templet, which has been chosen.
             EXPECT_EQ(d.cbUser->count(), 0);
         },
         "Please select a user.", "cbUser", ""},
        {"no user chosen",
         [](TfrmTempInput &d) {
             QTest::keyClicks(d.edtTNam, "Books");
             Pick(d.cbTemplet, "Users");
         },
         "Please select a user.", "cbUser", ""},
        {"product templet",
         [](TfrmTempInput &d) {
             QTest::keyClicks(d.edtTNam, "Books");
             Pick(d.cbTemplet, "Users");
             Pick(d.cbUser, "bob");
         },
         "", "", " (bob)"},
        {"blank name, user templet checked after choosing a user",
         [](TfrmTempInput &d) {
             // A single space passes, so the name check refuses only an empty text and does not
             // trim.
             QTest::keyClicks(d.edtTNam, " ");
             Pick(d.cbTemplet, "Users");
             Pick(d.cbUser, "bob");
             // Checking the box last shows that it overrides the choice already made: OK no longer
             // asks for a user, and UserName is empty although bob was picked.
             d.cbIsUserTemplet->click();
         },
         "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TfrmTempInput dlg;
        EXPECT_EQ(Entries(dlg.cbTemplet), (QStringList{"Users", "Empty"}));
        // Nothing is preselected; with a first entry chosen from the start, the message about the
        // missing user templet could never appear.
        EXPECT_EQ(dlg.cbTemplet->currentIndex(), -1);
        // The steps run while the dialog is open. The result has a value only if the dialog closed
        // through them, so an empty result means that OK was refused.
        const auto result = RunModal(dlg, [&] {
            c.act(dlg);
            Click(dlg.btnOK);
            if (*c.note) {
                EXPECT_TRUE(dlg.isVisible());
                EXPECT_EQ(dlg.lblNote->text(), c.note);
                EXPECT_EQ(FocusName(dlg), c.focus);
            }
        });
        EXPECT_EQ(result, *c.note ? std::nullopt : std::optional<int>(QDialog::Accepted));
        // The dialog object outlives its closing, and the editor depends on that: the entered
        // values are read from it after it was accepted.
        if (!*c.note) {
            EXPECT_EQ(dlg.UserName(), c.userName);
        }
    }
}

TEST_F(Templets, EntryDialogListsAndCheckBox) {
    const long long carol = AddProduct(empty, "carol");
    TfrmTempInput dlg;
    // Choosing user templet A then B leaves only B's users, none chosen.
    Pick(dlg.cbTemplet, "Users");
    EXPECT_EQ(Entries(dlg.cbUser), (QStringList{"alice", "bob"}));
    Pick(dlg.cbUser, "alice");
    Pick(dlg.cbTemplet, "Empty");
    EXPECT_EQ(Entries(dlg.cbUser), QStringList{"carol"});
    // The change of templet drops the earlier choice of alice. A key kept from the old list would
    // combine a user with a templet that is not hers.
    EXPECT_EQ(dlg.UserID(), 0);
    Pick(dlg.cbUser, "carol");
    EXPECT_EQ(dlg.UserTempletID(), empty);
    EXPECT_EQ(dlg.UserID(), carol);

    // "User Temp." locks both lists with their labels; they keep their choices.
    const QWidget *locked[] = {dlg.cbTemplet, dlg.cbUser, dlg.lblTemplet, dlg.lblUser};
    dlg.cbIsUserTemplet->click();
    for (const QWidget *w : locked)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(dlg.IsUserTemplet());
    // The list still holds carol as its choice, so the empty name comes from the check box and not
    // from a cleared selection. Unchecking brings her back below.
    EXPECT_EQ(dlg.UserName(), "");
    dlg.cbIsUserTemplet->click();
    for (const QWidget *w : locked)
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(dlg.UserID(), carol);
    EXPECT_EQ(dlg.UserName(), " (carol)");
}

TEST_F(Templets, LoadTempletForEditing) {
    const long long books = AddTemplet("Books", 1, users, alice);
    const long long films = AddTemplet("Films", 1, users, 999);  // its user was deleted
    const long long orphan = AddTemplet("Maps", 1, 998, alice);  // its user templet was deleted
    // One row for each state a stored templet can be in: complete, a user templet, its user
    // missing, and its user templet missing. The last two must still open so that they can be
    // looked at.
    struct Case {
        long long tid;
        const char *name;
        bool checked;
        const char *templet;  // chosen user templet entry, "" for none
        QStringList users;
        const char *user;  // chosen user entry, "" for none
        bool userEnabled;
        const char *note;   // the message of OK, "" when it closes the dialog
        const char *focus;  // where the focus goes with the message
    };
    const Case cases[] = {
        {books, "Books", false, "Users", {"alice", "bob"}, "alice", true, "", ""},
        {users, "Users", true, "", {}, "", false, "", ""},
        {films,
         "Films",
         false,
         "Users",
         {"alice", "bob"},
         "",
         true,
         "Please select a user.",
         "cbUser"},
        // Nothing can be chosen, so only Cancel leaves: it takes the focus.
        {orphan, "Maps", false, "", {}, "", true, "Please select a user templet.", "btnCancel"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TfrmTempInput dlg;
        dlg.LoadTemplet(c.tid);
        EXPECT_EQ(dlg.edtTNam->text(), c.name);
        EXPECT_EQ(dlg.cbIsUserTemplet->isChecked(), c.checked);
        // The kind and the user templet are fixed once a templet exists, so both controls are
        // locked for each of the four cases. Only the name and the user remain open to change.
        EXPECT_FALSE(dlg.cbIsUserTemplet->isEnabled());
        EXPECT_FALSE(dlg.cbTemplet->isEnabled());
        EXPECT_EQ(dlg.cbTemplet->currentText(), c.templet);
        EXPECT_EQ(Entries(dlg.cbUser), c.users);
        EXPECT_EQ(dlg.cbUser->currentText(), c.user);
        // The user list is locked for a user templet only. For Maps it stays enabled although it
        // is empty.
        EXPECT_EQ(dlg.cbUser->isEnabled(), c.userEnabled);
        const auto result = RunModal(dlg, [&] {
            // OK is pressed twice where it is refused, so that message and focus must be the same
            // the second time. Where it is accepted the dialog is no longer visible and the loop
            // ends after one round.
            for (int i = 0; i < 2 && dlg.isVisible(); ++i) {
                Click(dlg.btnOK);
                if (*c.note) {
                    EXPECT_EQ(dlg.lblNote->text(), c.note);
                    EXPECT_EQ(FocusName(dlg), c.focus);
                    EXPECT_TRUE(dlg.isVisible());
                }
            }
        });
        EXPECT_EQ(result, *c.note ? std::nullopt : std::optional<int>(QDialog::Accepted));
    }
    // A templet that does not exist, or no templet, leaves the dialog as new.
    for (long long tid : {0LL, -1LL, 4242LL}) {
        TfrmTempInput dlg;
        dlg.LoadTemplet(tid);
        EXPECT_TRUE(dlg.cbIsUserTemplet->isEnabled());
        EXPECT_TRUE(dlg.cbTemplet->isEnabled());
        EXPECT_EQ(dlg.edtTNam->text(), "");
    }
}

// The editor on screen, its commands driven with the mouse.
class Editor : public Templets {
  protected:
    // Books names alice, while Films names a user that does not exist, so the editor's list holds
    // an entry with a user name and one without.
    void SetUp() override {
        Templets::SetUp();
        books = AddTemplet("Books", 1, users, alice);
        AddTemplet("Films", 1, users, 999);
    }

    // Enters a templet through "New" or "Edit".
    static bool Enter(QPushButton *button, const std::function<void(TfrmTempInput &)> &fill) {
        return DriveNext<TfrmTempInput>([&] { Click(button); },
                                        [&](TfrmTempInput &d) {
                                            fill(d);
                                            Click(d.btnOK);
                                        });
    }

    // The title is read before OK because the dialog belongs to the code under test and may be
    // gone afterwards. Selecting the old text first makes the typed text replace it.
    static bool EnterText(const std::function<void()> &open, const QString &text,
                          QString *title = nullptr) {
        return DriveNext<TfrmTextInput>(open, [&](TfrmTextInput &d) {
            if (title)
                *title = d.lblTitle->text();
            d.edtTxt->selectAll();
            QTest::keyClicks(d.edtTxt, text);
            Click(d.btnOK);
        });
    }

    // Takes the names from the database and not from the list widget, so that the two can be
    // compared with each other.
    std::vector<std::string> ReadNames() const {
        std::vector<std::string> out;
        for (const auto &a : ReadAttributes(books))
            out.push_back(a.name);
        return out;
    }

    long long books = 0;
};

TEST_F(Editor, NewTempletsAreStoredWithTheirKindAndListed) {
    TfrmTemplet ed;
    // The commands are driven with the mouse, so the editor has to be on screen first.
    ed.show();
    EXPECT_EQ(Entries(ed.cbTemplets),
              (QStringList{"--- Templet Lists ---", "Users", "Empty", "Books (alice)", "Films"}));
    // The first entry is a heading and not a templet. While it is selected CurrentTemplet is 0,
    // which the commands take as nothing to work on.
    EXPECT_EQ(ed.cbTemplets->currentIndex(), 0);
    EXPECT_EQ(ed.CurrentTemplet(), 0);

    ASSERT_TRUE(Enter(ed.btnNew, [](TfrmTempInput &d) {
        QTest::keyClicks(d.edtTNam, "Members");
        Pick(d.cbTemplet, "Users");
        Pick(d.cbUser, "alice");
        // The user is chosen before the box is checked, so the stored 0,0 for utid and uid shows
        // that the kind decides and not what the locked lists still hold.
        d.cbIsUserTemplet->click();
    }));
    const long long members = ed.CurrentTemplet();
    EXPECT_EQ(Text("select tnam||','||utid||','||uid||','||tag from tmps where tid=?", {members}),
              "Members,0,0,2");
    EXPECT_EQ(ed.cbTemplets->currentText(), "Members");

    AddAttribute(members, "login");  // so the next choice shows an empty list
    // Members is already the current entry, and the attribute was added behind the editor's back.
    // Choosing the same entry again has to read the list anew for "login" to appear.
    Pick(ed.cbTemplets, "Members");
    EXPECT_EQ(Column(ed.lvItems), QStringList{"login"});
    ASSERT_TRUE(Enter(ed.btnNew, [](TfrmTempInput &d) {
        QTest::keyClicks(d.edtTNam, "Music");
        Pick(d.cbTemplet, "Users");
        Pick(d.cbUser, "bob");
    }));
    const long long music = ed.CurrentTemplet();
    EXPECT_NE(music, members);
    EXPECT_EQ(Text("select tnam||','||utid||','||uid||','||tag from tmps where tid=?", {music}),
              "Music," + std::to_string(users) + "," + std::to_string(bob) + ",1");
    EXPECT_EQ(ed.cbTemplets->currentText(), "Music (bob)");
    // The new templet has no attributes, so "login" must have gone from the list when the editor
    // moved on to it.
    EXPECT_EQ(ed.lvItems->topLevelItemCount(), 0);

    // Cancel stores nothing.
    const long long count = Count("select count(*) from tmps");
    EXPECT_TRUE(DriveNext<TfrmTempInput>([&] { Click(ed.btnNew); },
                                         [](TfrmTempInput &d) { Press(d, Qt::Key_Escape); }));
    EXPECT_EQ(Count("select count(*) from tmps"), count);
    EXPECT_EQ(ed.CurrentTemplet(), music);
}

TEST_F(Editor, EditChangesOnlyNameAndUser) {
    const long long title = AddAttribute(books, "title");
    TfrmTemplet ed;
    ed.show();
    Pick(ed.cbTemplets, "Books (alice)");
    EXPECT_EQ(ed.CurrentTemplet(), books);
    EXPECT_EQ(Column(ed.lvItems), QStringList{"title"});

    // The dialog opens with the stored name, without the user that the list shows in parentheses;
    // otherwise "Books (alice)" would be saved as the name.
    ASSERT_TRUE(Enter(ed.btnEdit, [](TfrmTempInput &d) {
        EXPECT_EQ(d.edtTNam->text(), "Books");
        d.edtTNam->setText("Novels");
        Pick(d.cbUser, "bob");
    }));
    EXPECT_EQ(Text("select tnam||','||utid||','||uid||','||tag from tmps where tid=?", {books}),
              "Novels," + std::to_string(users) + "," + std::to_string(bob) + ",1");
    EXPECT_EQ(ed.cbTemplets->currentText(), "Novels (bob)");
    // The changed entry text does not move the selection: the same key stays current and its
    // attributes stay listed.
    EXPECT_EQ(ed.CurrentTemplet(), books);
    EXPECT_EQ(ed.lvItems->topLevelItem(0)->text(0), "title");

    Pick(ed.cbTemplets, "Users");
    ASSERT_TRUE(Enter(ed.btnEdit, [](TfrmTempInput &d) { d.edtTNam->setText("Members"); }));
    // Saving a user templet must keep its kind 2 and the zeros, although the dialog has its user
    // templet and user lists locked and without a choice.
    EXPECT_EQ(Text("select tnam||','||utid||','||uid||','||tag from tmps where tid=?", {users}),
              "Members,0,0,2");
    EXPECT_EQ(ed.cbTemplets->currentText(), "Members");
    EXPECT_EQ(Count("select count(*) from itms where iid=?", {title}), 1);
}

TEST_F(Editor, CommandsWithoutATempletOrARowDoNothing) {
    AddAttribute(books, "title");
    TfrmTemplet ed;
    ed.show();
    const std::string before = Snapshot();
    // DriveNext gives false when no dialog appeared, which is the expected outcome while the
    // heading is selected.
    for (QPushButton *b : {ed.btnEdit, ed.btnNewItem}) {
        EXPECT_FALSE(DriveNext<QDialog>([&] { Click(b); }, [](QDialog &) {}))
            << b->objectName().toStdString();
    }
    Click(ed.btnDelete);  // a question would be recorded
    Pick(ed.cbTemplets, "Books (alice)");
    ASSERT_EQ(ed.lvItems->topLevelItemCount(), 1);
    // Choosing a templet selects none of its attributes, so the two commands that follow meet a
    // filled list without a selected row.
    EXPECT_TRUE(ed.lvItems->selectedItems().isEmpty());
    Click(ed.btnDelItem);
    // The handler is called directly because a real double click would land on a row and select it
    // first.
    EXPECT_FALSE(DriveNext<QDialog>([&] { ed.lvItemsDblClick(); }, [](QDialog &) {}));
    // Covers both delete buttons at once: neither the one for the templet nor the one for the
    // attribute may have asked a question.
    EXPECT_TRUE(MsgBoxTesting::TakeShown().empty());
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(Editor, DeleteAsksAndRemovesTheTemplet) {
    const long long novel = AddProduct(books, "Novel");
    const long long site = AddSite(books, "bookshop");
    AddSite(books, "second shop");
    TfrmTemplet ed;
    ed.show();
    Pick(ed.cbTemplets, "Books (alice)");
    const std::string before = Snapshot();

    // The question says how many websites go with the templet.
    Click(ed.btnDelete);  // answered No
    ASSERT_NO_FATAL_FAILURE(ExpectConfirmAsked(
        "Are you sure to delete current templet?\nThis would also delete all products "
        "using\nthis templet, continue to delete anyway?\n\n2 websites belong to this "
        "templet; they would be deleted with their URLs, elements and logs."));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(ed.CurrentTemplet(), books);

    // The answer has to be queued before the click, since the question is answered while the click
    // is still being handled. Without it the answer is No, as above.
    MsgBoxTesting::QueueAnswer(QMessageBox::Yes);
    Click(ed.btnDelete);
    EXPECT_EQ(MsgBoxTesting::TakeShown().size(), 1u);
    EXPECT_EQ(Count("select count(*) from tmps where tid=?", {books}), 0);
    EXPECT_EQ(Count("select count(*) from prds where pid=?", {novel}), 0);
    EXPECT_EQ(Count("select count(*) from wsit where wid=?", {site}), 0);
    // The whole table is empty because both websites belonged to Books, which agrees with the
    // number 2 in the question.
    EXPECT_EQ(Count("select count(*) from wsit"), 0);
    EXPECT_EQ(Entries(ed.cbTemplets),
              (QStringList{"--- Templet Lists ---", "Users", "Empty", "Films"}));
    // With its entry gone the editor falls back to the heading, not to a neighbour, and clears the
    // attributes, so the next delete cannot hit another templet.
    EXPECT_EQ(ed.cbTemplets->currentIndex(), 0);
    EXPECT_EQ(ed.CurrentTemplet(), 0);
    EXPECT_EQ(ed.lvItems->topLevelItemCount(), 0);
}

TEST_F(Editor, AttributesAreAddedRenamedAndDeleted) {
    const long long novel = AddProduct(books, "Novel");
    TfrmTemplet ed;
    ed.show();
    Pick(ed.cbTemplets, "Books (alice)");

    // Filled by EnterText in each round, so the check after the loop sees the title of the last
    // dialog.
    QString title;
    // The name with an apostrophe fails if it is placed in the SQL text without being bound or
    // escaped. After each entry the new row has to be the selected one.
    for (const char *name : {"title", "colour", "year", "it's"}) {
        ASSERT_TRUE(EnterText([&] { Click(ed.btnNewItem); }, name, &title));
        EXPECT_EQ(Selected(ed.lvItems), name);
    }
    EXPECT_EQ(title, "New Attribute: Enter the attribute name.");
    EXPECT_EQ(Column(ed.lvItems), (QStringList{"title", "colour", "year", "it's"}));
    const auto stored = ReadNames();
    EXPECT_EQ(stored, (std::vector<std::string>{"title", "colour", "year", "it's"}));
    EXPECT_TRUE(DriveNext<TfrmTextInput>([&] { Click(ed.btnNewItem); },
                                         [](TfrmTextInput &d) { Press(d, Qt::Key_Escape); }));
    EXPECT_EQ(Count("select count(*) from itms where tid=?", {books}), 4);

    // A double click on a row renames it, starting from its stored name.
    QTreeWidgetItem *colour = ed.lvItems->topLevelItem(1);
    const QRect r = ed.lvItems->visualItemRect(colour);
    ASSERT_TRUE(DriveNext<TfrmTextInput>(
        [&] {
            // The single click comes first, as it does with a real mouse, so the row is selected
            // by the time the double click arrives.
            QTest::mouseClick(ed.lvItems->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(ed.lvItems->viewport(), Qt::LeftButton, {}, r.center());
        },
        [&](TfrmTextInput &d) {
            title = d.lblTitle->text();
            EXPECT_EQ(d.edtTxt->text(), "colour");
            d.edtTxt->setText("color");
            Click(d.btnOK);
        }));
    EXPECT_EQ(title, "Attribute Modification: Enter attribute name.");
    // The pointer was taken before the renaming, so this relies on the editor changing the row in
    // place and not building the list again.
    EXPECT_EQ(colour->text(0), "color");
    EXPECT_EQ(ReadNames()[1], "color");

    // Deleting selects the row below, else the row above, else none; values and bindings go.
    const long long colourIid = std::stoll(Text("select iid from itms where inam='color'", {}));
    SetValue(novel, colourIid, "red");
    // This bound element makes the question for "color" mention one form element; the other three
    // attributes have none and get the plain question.
    const long long element =
        AddElement(AddUrl(AddSite(books, "s"), 1, "http://x/"), "c", "", 32, colourIid);
    const std::string question =
        "Delete an attribute of a templet would also\ndelete product data items that "
        "related with\nthis items, continue to delete anyway?";
    struct Case {
        const char *row;
        const char *use;  // what the question adds
        const char *selectedAfter;
        QStringList rowsAfter;
    };
    // Each case starts from the rows the one before left. From title, color, year, it's: deleting
    // color selects year below it, deleting the last row it's selects year above it, deleting
    // title selects year below again, and deleting year leaves nothing to select.
    const Case cases[] = {
        {"color",
         "\n\n1 form element is bound to this attribute.",
         "year",
         {"title", "year", "it's"}},
        {"it's", "", "year", {"title", "year"}},
        {"title", "", "year", {"year"}},
        {"year", "", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        SelectText(ed.lvItems, c.row);
        MsgBoxTesting::QueueAnswer(QMessageBox::Yes);
        Click(ed.btnDelItem);
        // A fatal failure inside the helper ends only the helper, so the wrapper is needed to stop
        // this test as well.
        ASSERT_NO_FATAL_FAILURE(ExpectConfirmAsked((question + c.use).c_str()));
        EXPECT_EQ(Column(ed.lvItems), c.rowsAfter);
        EXPECT_EQ(Selected(ed.lvItems), c.selectedAfter);
        EXPECT_EQ(ReadNames().size(), static_cast<size_t>(c.rowsAfter.size()));
    }
    EXPECT_EQ(Count("select count(*) from nvds where iid=?", {colourIid}), 0);
    // The element outlives its attribute and is only unbound, while the value of Novel is removed
    // with it.
    EXPECT_EQ(Text("select iid from nves where eid=?", {element}), "0");
}

TEST_F(Editor, AFailedDeletionLeavesEditorAndDatabaseAsTheyWere) {
    AddAttribute(books, "title");
    TfrmTemplet ed;
    ed.show();
    Pick(ed.cbTemplets, "Books (alice)");
    // The row has to be selected for the second case, since deleting an attribute without a
    // selection does nothing and would show no message at all.
    SelectText(ed.lvItems, "title");
    const std::string before = Snapshot();
    struct Case {
        const char *refused;
        QPushButton *button;
    };
    // Both cases use one editor: because the refused templet deletion changes nothing, Books and
    // its selected row are still there for the attribute deletion.
    for (const Case &c : {Case{"before delete on tmps", ed.btnDelete},
                          Case{"before delete on itms", ed.btnDelItem}}) {
        SCOPED_TRACE(c.refused);
        Refuse(c.refused);
        MsgBoxTesting::QueueAnswer(QMessageBox::Yes);
        Click(c.button);
        const auto shown = MsgBoxTesting::TakeShown();
        // First comes the question, answered Yes, then the error box that carries the text of the
        // database error. The user has to learn why nothing was deleted.
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_TRUE(shown[1].text.contains("refused by test"));
        EXPECT_EQ(shown[1].icon, QMessageBox::Critical);
        EXPECT_EQ(Snapshot(), before);
        // The editor may drop the entry or the row only after the database has accepted the
        // deletion, so templet, attribute list and selection must all be unchanged.
        EXPECT_EQ(ed.cbTemplets->currentText(), "Books (alice)");
        EXPECT_EQ(ed.CurrentTemplet(), books);
        EXPECT_EQ(Column(ed.lvItems), QStringList{"title"});
        EXPECT_EQ(Selected(ed.lvItems), "title");
        // Lifted before the next round, so that the only refusal in force is the one named by the
        // current case.
        StopRefusing();
    }
}

}  // namespace
