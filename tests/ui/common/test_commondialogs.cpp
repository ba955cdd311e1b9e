#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <string>

#include "app/msgbox.h"
#include "tests/ui/common/modal.h"
#include "ui/common/elidedlabel.h"
#include "ui/common/openaddress.h"
#include "ui/common/usel.h"
#include "ui/common/utextinput.h"
#include "ui/common/windowsize.h"

namespace {

void FillThree(TfrmSel &dlg) {
    dlg.SetNote("Please select a form:");
    dlg.AddItem("search", 10);
    dlg.AddItem("login", 20);
    dlg.AddItem("post", 30);
}

TEST(TfrmSel, OpensOnTheFirstItemAndEnterReturnsIt) {
    TfrmSel dlg;
    FillThree(dlg);
    int shownIdx = -2;
    const auto result = RunModal(dlg, [&] {
        shownIdx = dlg.Idx();
        EXPECT_EQ(dlg.lblNote->text(), "Please select a form:");
        Press(dlg, Qt::Key_Return);
    });
    EXPECT_EQ(shownIdx, 0);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dlg.Idx(), 0);
    EXPECT_EQ(dlg.IdxN(), 10);
    EXPECT_EQ(dlg.Txt(), "search");
}

// A form's line names its address and fields: the dialog opens wide enough to show it
// whole, and the line is whole in its tool tip too.
TEST(TfrmSel, OpensWideEnoughForItsLongestEntry) {
    TfrmSel dlg;
    const std::string line =
        "POST http://127.0.0.1:8490/members/listing/post - title, "
        "description, category, condition, price, agree";
    dlg.AddItem("GET http://127.0.0.1:8490/find - q", 0);
    dlg.AddItem(line, 1);
    RunModal(dlg, [&] {
        EXPECT_GE(dlg.lbItems->viewport()->width(), dlg.lbItems->sizeHintForColumn(0));
        EXPECT_EQ(dlg.lbItems->item(1)->toolTip(), QString::fromStdString(line));
    });
}

TEST(TfrmSel, DoubleClickOnTheSecondItemIsOK) {
    TfrmSel dlg;
    FillThree(dlg);
    const auto result = RunModal(dlg, [&] {
        const QRect r = dlg.lbItems->visualItemRect(dlg.lbItems->item(1));
        // A real double-click: the first click, then the second one.
        QTest::mouseClick(dlg.lbItems->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(dlg.lbItems->viewport(), Qt::LeftButton, {}, r.center());
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dlg.Idx(), 1);
    EXPECT_EQ(dlg.IdxN(), 20);
    EXPECT_EQ(dlg.Txt(), "login");
}

TEST(TfrmSel, CtrlClickCannotLeaveTheListWithoutAChosenItem) {
    TfrmSel dlg;
    FillThree(dlg);
    const auto result = RunModal(dlg, [&] {
        QWidget *view = dlg.lbItems->viewport();
        const auto centre = [&](int row) {
            return dlg.lbItems->visualItemRect(dlg.lbItems->item(row)).center();
        };
        QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, centre(0));
        EXPECT_EQ(dlg.Idx(), 0);
        EXPECT_EQ(dlg.lbItems->selectedItems().size(), 1);
        QTest::mouseClick(view, Qt::LeftButton, {}, centre(2));
        QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, centre(2));
        EXPECT_EQ(dlg.Idx(), 2);
        EXPECT_EQ(dlg.lbItems->selectedItems().size(), 1);
        dlg.btnOK->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dlg.lblNote->text(), "Please select a form:");
    EXPECT_EQ(dlg.IdxN(), 30);
}

TEST(TfrmSel, EmptyListKeepsTheDialogOpenUntilCancel) {
    TfrmSel dlg;
    const auto result = RunModal(dlg, [&] {
        dlg.btnOK->setFocus();  // as a mouse click on it does
        dlg.btnOK->click();
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.lblNote->text(), "Please select a URL type.");
        EXPECT_EQ(dlg.focusWidget(), dlg.lbItems);
        EXPECT_EQ(dlg.Idx(), -1);
        EXPECT_EQ(dlg.Txt(), "");
        dlg.btnCancel->click();
    });
    EXPECT_EQ(result, QDialog::Rejected);
}

TEST(TfrmSel, EscapeCancels) {
    TfrmSel dlg;
    FillThree(dlg);
    EXPECT_EQ(RunModal(dlg, [&] { Press(dlg, Qt::Key_Escape); }), QDialog::Rejected);
}

TEST(TfrmTextInput, EmptyTextIsRefusedAndOneBlankAccepted) {
    TfrmTextInput dlg;
    dlg.SetTit("Attribute name:");
    const auto result = RunModal(dlg, [&] {
        EXPECT_EQ(dlg.lblTitle->text(), "Attribute name:");
        EXPECT_EQ(dlg.lblMsg->text(), "");
        Press(dlg, Qt::Key_Return);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.lblMsg->text(), "Cann't be empty!");
        QTest::keyClicks(dlg.edtTxt, " ");
        EXPECT_EQ(dlg.lblMsg->text(), "Cann't be empty!");
        Press(dlg, Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dlg.Txt(), " ");
}

// A preset text is shown decoded; the caller takes Txt only after OK, and gets the very
// bytes it gave unless the user changed them.
TEST(TfrmTextInput, PresetTextIsShownAndComesBackUnlessEdited) {
    struct Case {
        std::string preset;
        QString shown;
    };
    const Case cases[] = {
        {"Colour", "Colour"},
        {"Caf\xc3\xa9", QString::fromUtf8("Caf\xc3\xa9")},  // UTF-8
        {"Caf\xe9", QString::fromUtf8("Caf\xc3\xa9")},      // Latin-1
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.preset);
        enum Ending { Escape, Enter, Typed };
        for (Ending ending : {Escape, Enter, Typed}) {
            std::string callerData = c.preset;
            TfrmTextInput dlg;
            dlg.SetTxt(callerData);
            const auto result = RunModal(dlg, [&] {
                EXPECT_EQ(dlg.edtTxt->text(), c.shown);
                if (ending == Typed) {
                    dlg.edtTxt->end(false);
                    QTest::keyClicks(dlg.edtTxt, "s");
                }
                Press(dlg, ending == Escape ? Qt::Key_Escape : Qt::Key_Return);
            });
            if (result == QDialog::Accepted)
                callerData = dlg.Txt();
            EXPECT_EQ(result, ending == Escape ? QDialog::Rejected : QDialog::Accepted);
            const std::string expected =
                ending == Typed ? (c.shown + "s").toUtf8().toStdString() : c.preset;
            EXPECT_EQ(callerData, expected);
        }
    }
}

// The main window's first size: 70% of the screen's room, within 900x600 .. 1600x1000, and
// never more than the room.
// Widgets that draw their text themselves are read by assistive technology as the labels
// they look like, with the whole text.
TEST(ElidedLabel, IsALabelNamedWithItsWholeTextForAssistiveTechnology) {
    ElidedLabel label;
    label.resize(60, 20);
    const QString texts[] = {"Done! Succ:40, Fail/Ignore:3, All:43", "Sending 3 of 8...", ""};
    for (const QString &text : texts) {
        label.setText(text);
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&label);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::StaticText);
        EXPECT_EQ(a->text(QAccessible::Name), text);
        if (text.size() > 10) {
            EXPECT_NE(label.ShownText(), text);  // drawn cut short, read whole
        }
    }
}

TEST(WindowSize, FirstMainWindowSizeFollowsTheScreen) {
    const std::pair<QSize, QSize> cases[] = {
        {QSize(1920, 1040), QSize(1344, 728)},  {QSize(1366, 728), QSize(956, 600)},
        {QSize(1024, 600), QSize(900, 600)},    {QSize(800, 600), QSize(800, 600)},
        {QSize(3840, 2120), QSize(1600, 1000)},
    };
    for (const auto &[room, size] : cases)
        EXPECT_EQ(FirstMainWindowSize(room), size) << room.width() << "x" << room.height();
}

// When the desktop starts nothing for an address, a box says so and names the address,
// without the password that it may hold.
TEST(OpenAddress, SaysSoWhenNoProgramCouldBeStarted) {
    struct Case {
        const char *url;
        bool started;
        const char *text;  // "" when no box is shown
    };
    const Case cases[] = {
        {"https://www.example.org/", true, ""},
        {"https://www.example.org/", false,
         "No web browser could be started to open:\nhttps://www.example.org/"},
        {"http://user:secret@example.org/form?q=1", false,
         "No web browser could be started to open:\nhttp://example.org/form?q=1"},
        {"mailto:support@example.org", false,
         "No mail program could be started to write to:\nsupport@example.org"},
    };
    MsgBoxTesting::TakeShown();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        std::vector<QUrl> handed;
        const bool opened = OpenAddress(nullptr, QUrl(c.url), [&](const QUrl &url) {
            handed.push_back(url);
            return c.started;
        });
        EXPECT_EQ(opened, c.started);
        EXPECT_EQ(handed, std::vector<QUrl>{QUrl(c.url)});
        const auto shown = MsgBoxTesting::TakeShown();
        if (c.started) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text.toStdString(), c.text);
        EXPECT_EQ(shown[0].icon, QMessageBox::Warning);
    }
}

}  // namespace
