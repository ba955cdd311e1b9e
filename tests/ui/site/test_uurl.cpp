/*
 * Drives the URL dialog with key presses, clicks and list choices and checks what it hands back. A
 * test fills the dialog through its setters, gives RunModal a callback that plays the user while
 * the dialog is open, and reads the getters once it has closed. The result is QDialog::Accepted,
 * or an empty optional where OK had to be refused. The last test shows the dialog without RunModal
 * and reads its result directly. The tables of cases build a new dialog for each row, so no state
 * passes from one to the next.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "app/services.h"
#include "tests/ui/common/modal.h"
#include "ui/site/uurl.h"

namespace {

// The two addresses differ, so a check can tell which one the dialog showed or changed.
constexpr const char *kPage = "http://site/page";
constexpr const char *kAction = "http://site/post";

// Sets the dialog up as the website dialog does for editing a URL row.
void ConfigureEdit(TfrmURL &dlg, int met, int tag, const std::string &action = kAction) {
    dlg.SetURL(kPage);
    dlg.SetActType(tag);
    dlg.SetAction(action);
    dlg.SetMethod(met);
}

// Deletes the old text first, so the new text replaces it instead of being added. An empty text
// sends no keys and leaves the field empty. Unlike setText, key clicks also emit textEdited, as
// real typing does.
void TypeAddress(TfrmURL &dlg, const QString &text) {
    dlg.edtURL->selectAll();
    dlg.edtURL->del();
    QTest::keyClicks(dlg.edtURL, text);
}

// The services are built before the test body and destroyed after it, so they outlive the dialogs,
// which are locals of the body.
class UrlDialog : public ::testing::Test {
  protected:
    SharedServices services;  // the shared regular-expression object
};

TEST_F(UrlDialog, AddingGivesMethod0ForAFormAnd3ForALink) {
    // Each pair is a list index and the method code it must give: entry 0 gives 0, entry 1 gives
    // 3.
    for (const auto &[methodEntry, met] : {std::pair{0, 0}, {1, 3}}) {
        SCOPED_TRACE(met);
        TfrmURL dlg;
        dlg.SetIsAction(false);
        const auto result = RunModal(dlg, [&] {
            EXPECT_FALSE(dlg.cbAction->isEnabled());
            EXPECT_EQ(dlg.lblURL->text(), "URL:");
            EXPECT_EQ(dlg.cbMethod->currentText(), "Submit WebForm");
            EXPECT_EQ(dlg.cbActType->currentText(), "Commonly");
            TypeAddress(dlg, "www.site.com/form");
            dlg.btnOK->click();
            EXPECT_TRUE(dlg.isVisible());
            TypeAddress(dlg, "http://www.site.com/form");
            dlg.cbMethod->setCurrentIndex(methodEntry);
            // Confirms by keyboard; the other tests click the button.
            Press(dlg, Qt::Key_Return);
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_FALSE(dlg.IsAction());
        EXPECT_EQ(dlg.URL(), "http://www.site.com/form");
        EXPECT_EQ(dlg.Method(), met);
        EXPECT_EQ(dlg.ActType(), 1);
    }
}

TEST_F(UrlDialog, EditingKeepsOrChangesMethodAndType) {
    struct Case {
        int met, tag;
        int methodEntry, typeEntry;  // -1: left as opened
        const char *shownMethod, *shownType;
        int wantMet, wantTag;
    };
    // Codes 0, 1 and 2 all show as "Submit WebForm", so a list left alone must keep the exact
    // code: 2 stays 2. A choice overwrites it: entry 1 turns 2 into 3. The type is the list index
    // plus one, so entry 2 gives 3.
    const Case cases[] = {
        {2, 1, -1, -1, "Submit WebForm", "Commonly", 2, 1},
        {2, 1, 1, -1, "Submit WebForm", "Commonly", 3, 1},
        {1, 2, -1, -1, "Submit WebForm", "User Registry", 1, 2},
        {0, 1, -1, -1, "Submit WebForm", "Commonly", 0, 1},
        {3, 2, -1, -1, "Click Link", "User Registry", 3, 2},
        {3, 2, 0, 2, "Click Link", "User Registry", 0, 3},
        {2, 3, -1, 0, "Submit WebForm", "User Login", 2, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.met) + "/" + std::to_string(c.tag));
        TfrmURL dlg;
        ConfigureEdit(dlg, c.met, c.tag);
        const auto result = RunModal(dlg, [&] {
            EXPECT_EQ(dlg.edtURL->text(), kPage);
            EXPECT_EQ(dlg.cbMethod->currentText(), c.shownMethod);
            EXPECT_EQ(dlg.cbActType->currentText(), c.shownType);
            if (c.methodEntry >= 0)
                dlg.cbMethod->setCurrentIndex(c.methodEntry);
            if (c.typeEntry >= 0)
                dlg.cbActType->setCurrentIndex(c.typeEntry);
            dlg.btnOK->click();
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_FALSE(dlg.IsAction());
        EXPECT_EQ(dlg.URL(), kPage);
        EXPECT_EQ(dlg.Method(), c.wantMet);
        EXPECT_EQ(dlg.ActType(), c.wantTag);
    }
}

// The box switches the edit between the two stored addresses and drops what was typed; OK
// then changes only the address the box names.
TEST_F(UrlDialog, ActionURLSwitchShowsTheStoredAddressAndDropsTypedText) {
    struct Case {
        const char *what;
        std::string action;
        bool checkedAtOK;
        const char *typedAfter;
        std::string want;
    };
    // Byte E9 alone is not valid UTF-8. Left untouched, the address must come back with that byte;
    // once "?x" is typed, the whole text is written as UTF-8 and E9 becomes C3 A9.
    const Case cases[] = {
        {"action kept", kAction, true, "", kAction},
        {"action with Latin-1 bytes kept", "http://site/caf\xe9", true, "", "http://site/caf\xe9"},
        {"action edited", "http://site/caf\xe9", true, "?x", "http://site/caf\xc3\xa9?x"},
        {"box cleared again", kAction, false, "", kPage},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TfrmURL dlg;
        ConfigureEdit(dlg, 2, 1, c.action);
        const auto result = RunModal(dlg, [&] {
            TypeAddress(dlg, "http://typed/");
            dlg.cbAction->click();
            EXPECT_EQ(dlg.lblURL->text(), "Action:");
            // fromLatin1 turns each byte into the character with the same number, so any stored
            // byte can be shown.
            EXPECT_EQ(dlg.edtURL->text(), QString::fromLatin1(c.action));
            if (!c.checkedAtOK) {
                dlg.cbAction->click();
                EXPECT_EQ(dlg.lblURL->text(), "URL:");
                EXPECT_EQ(dlg.edtURL->text(), kPage);
            }
            // Puts the cursor at the end with nothing selected, so the typed text is appended and
            // does not replace the address.
            dlg.edtURL->end(false);
            QTest::keyClicks(dlg.edtURL, c.typedAfter);
            dlg.btnOK->click();
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(dlg.IsAction(), c.checkedAtOK);
        EXPECT_EQ(c.checkedAtOK ? dlg.Action() : dlg.URL(), c.want);
        EXPECT_EQ(dlg.Method(), 2);
    }
}

TEST_F(UrlDialog, OKNeedsHttpOrHttpsAnywhereInAnyCase) {
    struct Case {
        const char *typed;
        bool accepted;
    };
    // The scheme may be in capitals or in the middle of the text, but it needs both slashes:
    // "http:/site/form" is refused.
    const Case cases[] = {
        {"HTTP://SITE/FORM", true},
        {"go to Https://site/form", true},
        {"https://site", true},
        {"site.com/form", false},
        {"http:/site/form", false},
        {"ftp://site/form", false},
        {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        TfrmURL dlg;
        ConfigureEdit(dlg, 2, 1);
        const auto result = RunModal(dlg, [&] {
            TypeAddress(dlg, c.typed);
            dlg.btnOK->setFocus();  // as a mouse click on it does
            dlg.btnOK->click();
            // Only a refused address leaves the dialog open. The focus was moved to the button
            // above, so finding it in the field proves that the refusal put it there.
            if (dlg.isVisible()) {
                EXPECT_EQ(dlg.focusWidget(), dlg.edtURL);
                EXPECT_EQ(dlg.lblNote->text(), "Please select a URL type:");
            }
        });
        EXPECT_EQ(result, c.accepted ? std::optional<int>(QDialog::Accepted) : std::nullopt);
    }
}

// The page address is valid here, so the refusal shows that OK checks the address the box names.
TEST_F(UrlDialog, EmptyActionURLCannotBeConfirmed) {
    TfrmURL dlg;
    ConfigureEdit(dlg, 2, 1, "");
    const auto result = RunModal(dlg, [&] {
        dlg.cbAction->click();
        EXPECT_EQ(dlg.edtURL->text(), "");
        dlg.btnOK->setFocus();
        dlg.btnOK->click();
        EXPECT_EQ(dlg.focusWidget(), dlg.edtURL);
    });
    EXPECT_EQ(result, std::nullopt);
}

// The success check goes in and out unchanged; an expression that cannot run is refused
// with the reason in the note and the focus on its field, and nothing is refused once both
// are valid or empty.
TEST_F(UrlDialog, SuccessCheckRoundTripsAndABadExpressionIsRefused) {
    struct Case {
        const char *ok;
        const char *fail;
        const char *note;  // nullptr: accepted
        bool focusOnFail;
    };
    const Case cases[] = {
        {"", "", nullptr, false},
        {"thank you|saved", "token did not (match|fit)", nullptr, false},
        {"saved (", "", "The success text is not a valid regular expression: ", false},
        {"saved", "[a-", "The failure text is not a valid regular expression: ", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.ok) + " / " + c.fail);
        TfrmURL dlg;
        ConfigureEdit(dlg, 2, 1);
        dlg.SetOkText("caf\xe9");  // bytes that are not UTF-8 come back unchanged
        EXPECT_EQ(dlg.OkText(), "caf\xe9");
        // Goes into the field directly, as user input, and replaces the bytes set above; the
        // failure text goes through its setter.
        dlg.edtOkText->setText(QString::fromUtf8(c.ok));
        dlg.SetFailText(c.fail);
        // Without a modal loop the click returns here, and the checks can read the dialog at once.
        dlg.show();
        QTest::mouseClick(dlg.btnOK, Qt::LeftButton);
        if (!c.note) {
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_EQ(dlg.OkText(), c.ok);
            EXPECT_EQ(dlg.FailText(), c.fail);
            continue;
        }
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_TRUE(dlg.lblNote->text().startsWith(c.note)) << dlg.lblNote->text().toStdString();
        EXPECT_GT(dlg.lblNote->text().size(), QString(c.note).size());  // says what is wrong
        EXPECT_EQ(dlg.focusWidget(), c.focusOnFail ? dlg.edtFailText : dlg.edtOkText);
    }
}

}  // namespace
