// The message box itself, as the user sees it (the test hook is bypassed).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/msgbox.h"

namespace {

// The details button is the one that maps to no standard button; null means the box has none.
QPushButton *DetailButton(QMessageBox &box) {
    for (QPushButton *b : box.findChildren<QPushButton *>()) {
        if (box.standardButton(b) == QMessageBox::NoButton)
            return b;
    }
    return nullptr;
}

TEST(MsgBox, TheCauseIsTheSecondLineAndTheDetailSaysTheRest) {
    struct Case {
        const char *cause;
        const char *detail;
        const char *line;  // the informative text
        bool detailButton;
    };
    // The button appears only where the detail says more than the line shown. In the second case
    // the cause starts with a line break, so the line comes from the first one with text, and the
    // rest is left to the detail.
    const Case cases[] = {
        {"HTTP status 404", "HTTP status 404", "HTTP status 404", false},
        {"\nFailed to connect to 127.0.0.1 port 9: Connection refused\nafter 0 ms",
         "Failed to connect to 127.0.0.1 port 9: Connection refused\nafter 0 ms",
         "Failed to connect to 127.0.0.1 port 9: Connection refused", true},
        {"", "", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const auto box = NewMsgBox(nullptr, "Times out", "Error", QMessageBox::Warning,
                                   QMessageBox::Ok, c.detail, c.cause);
        EXPECT_EQ(box->text(), "Times out");
        EXPECT_EQ(box->informativeText(), c.line);
        EXPECT_EQ(DetailButton(*box) != nullptr, c.detailButton);
    }
    // A long cause is cut short on its line.
    const QString longCause = QString("x").repeated(500);
    // 200 characters in all: 199 of the cause and the ellipsis as the last.
    EXPECT_EQ(CauseLine(longCause), QString("x").repeated(199) + QChar(0x2026));
}

// "Show Details..." takes the focus when clicked; Enter must still press OK, not the
// detail button again.
TEST(MsgBox, EnterPressesOkAfterShowDetails) {
    const auto box = NewMsgBox(nullptr, "Times out", "Error", QMessageBox::Warning, QMessageBox::Ok,
                               "first line\nsecond line", "first line");
    QPushButton *details = DetailButton(*box);
    ASSERT_NE(details, nullptr);
    bool stuck = false;
    // exec() blocks, so the input is queued beforehand and runs inside the event loop of the box.
    QTimer::singleShot(0, box.get(), [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(box.get()));
        QTest::mouseClick(details, Qt::LeftButton);
        // Without the focus on this button, the Enter below would prove nothing.
        EXPECT_EQ(QApplication::focusWidget(), details);
        QTest::keyClick(details, Qt::Key_Return);
        // A box still open would keep exec() from returning, so it is closed by hand and the test
        // fails instead of hanging.
        if (box->isVisible()) {
            stuck = true;
            box->done(-1);
        }
    });
    EXPECT_EQ(box->exec(), QMessageBox::Ok);
    EXPECT_FALSE(stuck);
}

}  // namespace
