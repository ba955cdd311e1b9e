// The product data editor on a temp database: values set one after another, multi-line
// values, saving on every product change and every way of closing, failures part-way.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "app/msgbox.h"
#include "tests/ui/common/modal.h"
#include "tests/ui/product/drive.h"
#include "tests/ui/product/editorfixture.h"
#include "ui/product/udata.h"

using namespace productfixture;

namespace {

// Books has title, author and year; Novel's title is stored ("War"), Atlas has no values;
// the user templet Users has no attributes.
class Data : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        books = AddTemplet("Books", 1, users, alice);
        title = AddAttribute(books, "title");
        author = AddAttribute(books, "author");
        year = AddAttribute(books, "year");
        novel = AddProduct(books, "Novel");
        atlas = AddProduct(books, "Atlas");
        SetValue(novel, title, "War");
    }

    std::string Stored(long long pid, long long iid) {
        return Text("select val from nvds where pid=? and iid=?", {pid, iid});
    }

    // Types a value over the field's text and ends it with Enter.
    static void Type(TfrmProductData &dlg, const QString &text) {
        dlg.mmVal->setFocus();
        dlg.mmVal->selectAll();
        QTest::keyClicks(dlg.mmVal, text);
        QTest::keyClick(dlg.mmVal, Qt::Key_Return);
    }

    // Gives the selected row a value with the button.
    static void SetRow(TfrmProductData &dlg, const char *row, const QString &text) {
        SelectText(dlg.lvNvs, row);
        dlg.mmVal->setPlainText(text);
        Click(dlg.btnSetValue);
    }

    long long books = 0, title = 0, author = 0, year = 0;
    long long novel = 0, atlas = 0;
};

TEST_F(Data, ValuesAreTypedOneAfterAnotherEachEndedByEnter) {
    TfrmProductData dlg;
    EXPECT_EQ(Entries(dlg.cbProducts),
              (QStringList{"--- Product Lists ---", "alice", "Novel", "Atlas"}));
    EXPECT_EQ(dlg.lvNvs->topLevelItemCount(), 0);
    const auto result = RunModal(dlg, [&] {
        Pick(dlg.cbProducts, "Novel");
        EXPECT_EQ(Column(dlg.lvNvs), (QStringList{"title", "author", "year"}));
        EXPECT_EQ(Column(dlg.lvNvs, 1), (QStringList{"War", "", ""}));
        EXPECT_TRUE(dlg.lvNvs->selectedItems().isEmpty());

        // A row chosen with the mouse takes what is typed next.
        const QRect r = dlg.lvNvs->visualItemRect(dlg.lvNvs->topLevelItem(0));
        QTest::mouseClick(dlg.lvNvs->viewport(), Qt::LeftButton, {}, r.center());
        EXPECT_EQ(dlg.mmVal->toPlainText(), "War");
        EXPECT_EQ(dlg.focusWidget(), dlg.mmVal);
        Type(dlg, "Peace");
        EXPECT_EQ(Selected(dlg.lvNvs), "author");
        EXPECT_EQ(dlg.focusWidget(), dlg.mmVal);
        Type(dlg, "Tolstoy");
        Type(dlg, "1869");
        // After the last row the selection and the field stay.
        EXPECT_EQ(Selected(dlg.lvNvs), "year");
        EXPECT_EQ(dlg.mmVal->toPlainText(), "1869");
        EXPECT_EQ(Column(dlg.lvNvs, 1), (QStringList{"Peace", "Tolstoy", "1869"}));
        // Nothing is written before the product changes or the dialog closes.
        EXPECT_EQ(Stored(novel, title), "War");
        // Enter with the focus in the list is "Set Value" too.
        SelectText(dlg.lvNvs, "author");
        dlg.lvNvs->setFocus();
        Press(dlg, Qt::Key_Return);
        EXPECT_EQ(Selected(dlg.lvNvs), "year");
        Click(dlg.btnOK);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(Stored(novel, title), "Peace");
    EXPECT_EQ(Stored(novel, author), "Tolstoy");
    EXPECT_EQ(Stored(novel, year), "1869");
    EXPECT_EQ(Count("select count(*) from nvds where pid=?", {novel}), 3);
}

TEST_F(Data, AMultiLineValueIsStoredWithCrLfAndShownWithItsLineBreaks) {
    {
        TfrmProductData dlg;
        RunModal(dlg, [&] {
            Pick(dlg.cbProducts, "Atlas");
            SelectText(dlg.lvNvs, "title");
            dlg.cbWantReturns->click();
            dlg.mmVal->setFocus();
            QTest::keyClicks(dlg.mmVal, "line 1");
            QTest::keyClick(dlg.mmVal, Qt::Key_Return);
            QTest::keyClicks(dlg.mmVal, "line 2");
            EXPECT_EQ(Selected(dlg.lvNvs), "title");  // Enter made a new line
            Click(dlg.btnSetValue);
            EXPECT_EQ(Selected(dlg.lvNvs), "author");
            Click(dlg.btnOK);
        });
    }
    EXPECT_EQ(Stored(atlas, title), "line 1\r\nline 2");

    TfrmProductData dlg;
    Pick(dlg.cbProducts, "Atlas");
    SelectText(dlg.lvNvs, "title");
    EXPECT_EQ(dlg.mmVal->toPlainText(), "line 1\nline 2");
    EXPECT_EQ(dlg.mmVal->document()->blockCount(), 2);
}

TEST_F(Data, EmptyValuesAreWrittenAndASecondSetWritesOnce) {
    CountValueWrites();
    TfrmProductData dlg;
    RunModal(dlg, [&] {
        Pick(dlg.cbProducts, "Novel");
        SetRow(dlg, "title", "");   // stored: updated to empty
        SetRow(dlg, "author", "");  // not stored: inserted empty
        SetRow(dlg, "year", "1869");
        SetRow(dlg, "year", "1869");
        Click(dlg.btnOK);
    });
    EXPECT_EQ(ValueWrites(), 3);
    EXPECT_EQ(Stored(novel, title), "");
    EXPECT_EQ(Stored(novel, author), "");
    EXPECT_EQ(Stored(novel, year), "1869");
    EXPECT_EQ(Count("select count(*) from nvds where pid=?", {novel}), 3);
}

TEST_F(Data, ChangingTheProductAndEveryWayOfClosingSave) {
    struct Case {
        const char *name;
        std::function<void(TfrmProductData &)> close;
        const char *typed;  // what the text typed but never set leaves stored
    };
    const Case cases[] = {
        {"OK", [](TfrmProductData &d) { Click(d.btnOK); }, "typed only"},
        {"Cancel", [](TfrmProductData &d) { Click(d.btnCancel); }, "<none>"},
        {"Escape", [](TfrmProductData &d) { Press(d, Qt::Key_Escape); }, "<none>"},
        {"close box", [](TfrmProductData &d) { d.close(); }, "<none>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TfrmProductData dlg;
        const auto result = RunModal(dlg, [&] {
            Pick(dlg.cbProducts, "Novel");
            SetRow(dlg, "author", QString("by ") + c.name);
            Pick(dlg.cbProducts, "Atlas");
            EXPECT_EQ(Stored(novel, author), std::string("by ") + c.name);
            EXPECT_EQ(dlg.ShownProduct(), atlas);
            EXPECT_EQ(Column(dlg.lvNvs, 1).value(1), "");  // Atlas has no author
            SetRow(dlg, "year", c.name);
            // Text typed but never set is kept by "OK" only.
            SelectText(dlg.lvNvs, "title");
            dlg.mmVal->setPlainText("typed only");
            c.close(dlg);
        });
        EXPECT_TRUE(result.has_value());
        EXPECT_EQ(Stored(atlas, year), c.name);
        EXPECT_EQ(Stored(atlas, title), c.typed);
        dm->qryM.Exec("delete from nvds where pid=? and iid=?", {atlas, title});
    }
    EXPECT_EQ(Count("select count(*) from nvds where pid=? and iid=?", {novel, author}), 1);
    EXPECT_EQ(Count("select count(*) from nvds where pid=? and iid=?", {atlas, year}), 1);

    // The first entry saves and empties the list; a templet without attributes shows none.
    TfrmProductData dlg;
    Pick(dlg.cbProducts, "Atlas");
    SetRow(dlg, "title", "Globe");
    Pick(dlg.cbProducts, "--- Product Lists ---");
    EXPECT_EQ(Stored(atlas, title), "Globe");
    EXPECT_EQ(dlg.lvNvs->topLevelItemCount(), 0);
    EXPECT_EQ(dlg.ShownProduct(), 0);
    Pick(dlg.cbProducts, "alice");
    EXPECT_EQ(dlg.lvNvs->topLevelItemCount(), 0);
    EXPECT_EQ(dlg.ShownProduct(), alice);
}

TEST_F(Data, OpensOnTheProductAskedFor) {
    TfrmProductData dlg;
    dlg.ShowProductOf(novel);
    EXPECT_EQ(dlg.cbProducts->currentText(), "Novel");
    EXPECT_EQ(dlg.ShownProduct(), novel);
    EXPECT_EQ(Column(dlg.lvNvs, 1), (QStringList{"War", "", ""}));
    dlg.ShowProductOf(999);  // no such product: nothing changes
    EXPECT_EQ(dlg.ShownProduct(), novel);
}

// A non-breaking space stays one, whether the value is set again unchanged or edited.
TEST_F(Data, ANonBreakingSpaceSurvivesSettingTheValue) {
    const std::string nbsp =
        "War\xc2\xa0"
        "and\xc2\xa0"
        "Peace";
    dm->qryM.Exec("update nvds set val=? where pid=? and iid=?", {nbsp, novel, title});
    SetValue(novel, author, "Leo\xc2\xa0Tolstoy");
    TfrmProductData dlg;
    RunModal(dlg, [&] {
        Pick(dlg.cbProducts, "Novel");
        SelectText(dlg.lvNvs, "title");
        Click(dlg.btnSetValue);  // unchanged
        // Edited around the space: typed at the end of the field.
        EXPECT_EQ(Selected(dlg.lvNvs), "author");
        dlg.mmVal->moveCursor(QTextCursor::End);
        QTest::keyClicks(dlg.mmVal, "!");
        Click(dlg.btnSetValue);
        Click(dlg.btnOK);
    });
    EXPECT_EQ(Stored(novel, title), nbsp);
    EXPECT_EQ(Stored(novel, author), "Leo\xc2\xa0Tolstoy!");
}

// A password shows as dots in the list and in its own field; "Show" shows it in the value
// field, keeping what was typed, and the value is stored as typed.
TEST_F(Data, APasswordIsShownOnlyWhenAsked) {
    const long long pass = AddAttribute(books, "Password");
    SetValue(novel, pass, "s3cret");
    TfrmProductData dlg;
    RunModal(dlg, [&] {
        Pick(dlg.cbProducts, "Novel");
        const QStringList cells = Column(dlg.lvNvs, 1);
        EXPECT_FALSE(cells.join(' ').contains("s3cret"));
        EXPECT_EQ(cells.value(3), QString(8, QChar(0x25cf)));
        EXPECT_FALSE(dlg.cbShow->isEnabled());

        SelectText(dlg.lvNvs, "Password");
        EXPECT_EQ(dlg.ValueField(), dlg.edtSecret);
        EXPECT_TRUE(dlg.edtSecret->isVisible());
        EXPECT_FALSE(dlg.mmVal->isVisible());
        EXPECT_EQ(dlg.edtSecret->echoMode(), QLineEdit::Password);
        EXPECT_EQ(dlg.edtSecret->text(), "s3cret");
        dlg.edtSecret->setFocus();
        QTest::keyClicks(dlg.edtSecret, "!");

        dlg.cbShow->click();
        EXPECT_EQ(dlg.ValueField(), dlg.mmVal);
        EXPECT_TRUE(dlg.mmVal->isVisible());
        EXPECT_EQ(dlg.mmVal->toPlainText(), "s3cret!");
        EXPECT_EQ(dlg.focusWidget(), dlg.mmVal);
        dlg.cbShow->click();
        QTest::keyClick(dlg.edtSecret, Qt::Key_Return);  // "Set Value"
        EXPECT_EQ(Column(dlg.lvNvs, 1).value(3), QString(8, QChar(0x25cf)));

        // Any other row is edited in the value field.
        SelectText(dlg.lvNvs, "title");
        EXPECT_EQ(dlg.ValueField(), dlg.mmVal);
        EXPECT_FALSE(dlg.cbShow->isEnabled());
        Click(dlg.btnOK);
    });
    EXPECT_EQ(Stored(novel, pass), "s3cret!");
}

// A refused write part-way keeps everything: the database, the shown product with its
// values and marks, and the open dialog; the next save writes each value once.
TEST_F(Data, AFailedSaveKeepsDatabaseDialogAndMarks) {
    Refuse("before insert on nvds", "new.iid=" + std::to_string(year));
    const std::string before = Snapshot();
    TfrmProductData dlg;
    const auto result = RunModal(dlg, [&] {
        Pick(dlg.cbProducts, "Novel");
        SetRow(dlg, "title", "T");
        SetRow(dlg, "author", "A");
        SetRow(dlg, "year", "Y");

        Pick(dlg.cbProducts, "Atlas");
        auto shown = MsgBoxTesting::TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].text.contains("refused by test"));
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(dlg.cbProducts->currentText(), "Novel");
        EXPECT_EQ(dlg.ShownProduct(), novel);
        EXPECT_EQ(Column(dlg.lvNvs, 1), (QStringList{"T", "A", "Y"}));
        std::vector<std::pair<bool, bool>> marks;
        for (const ValueRow &row : dlg.Rows())
            marks.emplace_back(row.stored, row.changed);
        EXPECT_EQ(marks,
                  (std::vector<std::pair<bool, bool>>{{true, true}, {false, true}, {false, true}}));

        Click(dlg.btnOK);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(MsgBoxTesting::TakeShown().size(), 1u);
        EXPECT_EQ(Snapshot(), before);

        StopRefusing();
        Click(dlg.btnOK);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    for (long long iid : {title, author, year})
        EXPECT_EQ(Count("select count(*) from nvds where pid=? and iid=?", {novel, iid}), 1);
    EXPECT_EQ(Stored(novel, title), "T");
    EXPECT_EQ(Stored(novel, year), "Y");
}

}  // namespace
