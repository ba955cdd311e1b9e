// The website dialog on a temp database, and the main window's commands that open it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/msgbox.h"
#include "app/udm.h"
#include "app/upublic.h"
#include "engine/siteurls.h"
#include "records/sitedb.h"
#include "records/sitetext.h"
#include "tests/support/dbfixture.h"
#include "tests/support/testserver.h"
#include "tests/ui/common/modal.h"
#include "tests/ui/common/views.h"
#include "tests/ui/main/mainfixture.h"
#include "tests/ui/main/mainwindow.h"
#include "ui/site/uinput.h"
#include "ui/site/usite.h"
#include "ui/site/uurl.h"

using namespace mainfixture;
using namespace mainwindow;

namespace {

// A new URL through "Add Form" and the URL dialog.
void AddForm(TfrmSite &dlg, const QString &address, int actType = 1) {
    // The handler is registered before the click because btnAddFormClick() comes back only after
    // the URL dialog has closed. A call made while the selected URL has unsaved edits raises the
    // save question first, so such callers queue a message box answer beforehand.
    OnNextDialog<TfrmURL>([address, actType](TfrmURL &url) {
        url.edtURL->setText(address);
        url.SetActType(actType);
        url.btnOK->click();
    });
    dlg.btnAddFormClick();
}

// Returns the stored order numbers by uid, that is in the order the URLs were inserted, not in
// list order. With a, c, b inserted under 3, 12, 7 the result is {3, 12, 7}, although the dialog
// lists them a, b, c. A reordering therefore shows up as changed numbers at fixed positions.
std::vector<long long> Onus(long long wid) {
    std::vector<long long> onus;
    for (dm->qryL.Open("select onu from urls where wid=? order by uid", {wid}); !dm->qryL.Eof();
         dm->qryL.Next())
        onus.push_back(dm->qryL.Int(0));
    dm->qryL.Close();
    return onus;
}

// Takes the recorded message boxes out of the recorder and keeps their texts. A second call
// returns just what was shown since the first, which is why some tests call it and ignore the
// result.
std::vector<QString> Shown() {
    std::vector<QString> texts;
    for (const auto &s : MsgBoxTesting::TakeShown())
        texts.push_back(s.text);
    return texts;
}

// Fixture with two product templets, Books and Music, and one user templet that Books refers to.
// In the dialog's templet box index 0 is the heading, 1 is Books and 2 is Music; the tests below
// choose templets by these positions.
class SiteDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        // Boxes recorded before this test would otherwise be counted among its own.
        MsgBoxTesting::TakeShown();
        users = AddTemplet("Users", 2);
        user = AddProduct(users, "me");
        // Books is tied to the user templet and to one user in it, which the dialog later reports
        // through Utid() and Uid(). It has to come after both, as it needs their ids.
        books = AddTemplet("Books", 1, users, user);
        music = AddTemplet("Music");
    }
    void TearDown() override { MsgBoxTesting::TakeShown(); }

    // For the tests that run: started by them. Before the database, so that the client
    // closes its connections before the server stops.
    TestServer server;
    TestDatabase db;
    // Row ids filled in by SetUp: three templets and the one user, a row of the users templet.
    long long users = 0, user = 0, books = 0, music = 0;
};

TEST_F(SiteDialog, CreateChecksInputThenStoresAndRenames) {
    TfrmSite dlg;
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    // Focus events are delivered in the active window, so the focus checks below wait for
    // activation first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    EXPECT_EQ(dlg.edtName->text(), "WebSite Name");
    EXPECT_EQ(dlg.cbTemplet->currentText(), "--- Templet Lists ---");
    // The heading, Books and Music. Users was created with kind 2 and stays out.
    EXPECT_EQ(dlg.cbTemplet->count(), 3);  // product templets only

    // Empty name, then the list's first entry: nothing stored, the focus tells what is missing.
    dlg.edtName->clear();
    dlg.cbTemplet->setCurrentIndex(2);
    // The focus is parked on the button, so finding it in the name field afterwards proves that
    // the refused creation moved it there.
    dlg.btnCreate->setFocus();
    dlg.btnCreate->click();
    EXPECT_EQ(dlg.focusWidget(), dlg.edtName);
    // The apostrophe would break SQL put together from strings, the accented letter checks the
    // conversion to UTF-8, and the outer blanks show that the name is stored untrimmed.
    dlg.edtName->setText(" Shop's caf\u00e9 ");
    dlg.cbTemplet->setCurrentIndex(0);
    dlg.btnCreate->setFocus();
    dlg.btnCreate->click();
    EXPECT_EQ(dlg.focusWidget(), dlg.cbTemplet);
    EXPECT_EQ(Count("select count(*) from wsit"), 0);
    // A site id of 0 means that the website has no row yet; "Add Form" below depends on that
    // state.
    EXPECT_EQ(dlg.SiteID(), 0);

    // "Add Form" before the website exists only asks for it.
    dlg.btnAddFormClick();
    EXPECT_EQ(dlg.lblNote->text(), "Please create a website first!");

    dlg.cbTemplet->setCurrentIndex(2);  // Music
    dlg.btnCreate->click();
    const long long wid = dlg.SiteID();
    ASSERT_GT(wid, 0);
    // U+00E9 comes back as the two UTF-8 bytes c3 a9, with the blanks and the apostrophe intact.
    EXPECT_EQ(Text("select nam from wsit where wid=?", {wid}), " Shop's caf\xc3\xa9 ");
    EXPECT_EQ(Text("select tid from wsit where wid=?", {wid}), std::to_string(music));
    // The same button now renames, and the templet box is locked: from here on the website's
    // templet is fixed.
    EXPECT_EQ(dlg.btnCreate->text(), "Rename");
    EXPECT_FALSE(dlg.cbTemplet->isEnabled());
    EXPECT_EQ(dlg.Tid(), music);

    // The tag is changed behind the open dialog. Renaming has to update the name alone; writing
    // back a whole row remembered by the dialog would lose the 8.
    StoreSiteTag(wid, 8);
    dlg.edtName->setText("Renamed");
    dlg.btnCreate->click();
    EXPECT_EQ(Count("select count(*) from wsit"), 1);
    EXPECT_EQ(Text("select nam||'/'||tid||'/'||tag from wsit where wid=?", {wid}),
              "Renamed/" + std::to_string(music) + "/8");
    EXPECT_EQ(dlg.SiteName(), "Renamed");
    // A name typed but not stored is not the website's name.
    dlg.edtName->setText("Typed only");
    EXPECT_EQ(dlg.SiteName(), "Renamed");
    dlg.close();
}

// A screen reader names each field by the label beside it, and a button that shows only an
// icon by what it does.
TEST_F(SiteDialog, FieldsAndIconButtonsHaveNames) {
    TfrmSite site;
    TfrmURL url;
    TfrmInput input;
    const std::pair<QWidget *, QString> cases[] = {
        {site.btnUp, "Move URL up"},
        {site.btnDown, "Move URL down"},
        {url.edtURL, "URL:"},
        {url.cbMethod, "Method:"},
        {url.cbActType, "Type:"},
        {url.edtOkText, "Success text:"},
        {url.edtFailText, "Failure text:"},
        {input.edtNam, "Field name:"},
    };
    for (const auto &[widget, name] : cases) {
        SCOPED_TRACE(widget->objectName().toStdString());
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(face, nullptr);
        if (qobject_cast<QComboBox *>(widget)) {
            // A drop-down reads its choice; its label is told as the label of the relation.
            const auto labels = face->relations(QAccessible::Label);
            ASSERT_EQ(labels.size(), 1u);
            EXPECT_EQ(labels.front().first->text(QAccessible::Name), name);
        } else {
            EXPECT_EQ(face->text(QAccessible::Name), name);
        }
    }
}

// Templet 99 does not exist, so the box falls back to its heading at index 0. That entry stops a
// creation, but it must not stop a rename, which leaves the templet alone.
TEST_F(SiteDialog, RenamesAWebsiteWhoseTempletIsGone) {
    const long long wid = AddSite(99, "orphan");
    TfrmSite dlg;
    dlg.SetSiteID(wid);
    EXPECT_EQ(dlg.cbTemplet->currentIndex(), 0);
    dlg.edtName->setText("kept");
    dlg.btnCreateClick();
    EXPECT_EQ(Text("select nam from wsit where wid=?", {wid}), "kept");
}

TEST_F(SiteDialog, LoadsInStoredOrderAndStoresAMoveAtOnce) {
    const long long wid = AddSite(books, "s");
    // The arguments after the website are action, address, method and order number. Insertion
    // order (a, c, b) differs on purpose from number order (3, 7, 12 for a, b, c), so a list
    // sorted by uid would fail here.
    AddUrl(wid, 1, "http://h/a", 2, 3);
    AddUrl(wid, 1, "http://h/c", 0, 12);
    AddUrl(wid, 3, "http://h/b", 1, 7);
    {
        TfrmSite dlg;
        dlg.SetSiteID(wid);
        EXPECT_EQ(dlg.cbTemplet->currentText(), "Books");
        EXPECT_EQ(dlg.edtName->text(), "s");
        EXPECT_EQ(dlg.Utid(), users);
        EXPECT_EQ(dlg.Uid(), user);
        EXPECT_EQ(Column(dlg.lvForms, colUrl),
                  QStringList({"http://h/a", "http://h/b", "http://h/c"}));
        EXPECT_EQ(Column(dlg.lvForms, colUrlNotes),
                  QStringList({"FormSubmit Post", "UserLogin Get", "FormSubmit"}));
        // The stored numbers are kept, gaps and all.
        std::vector<int> shown;
        for (int i = 0; i < 3; ++i)
            shown.push_back(dlg.UrlRow(i)->url.onu);
        EXPECT_EQ(shown, (std::vector<int>{3, 7, 12}));
        // Loading selects no URL, so the test has to pick a row before it can move one.
        EXPECT_EQ(dlg.SelectedUrl(), nullptr);
        // The top row cannot move up: nothing is written on closing.
        dlg.lvForms->setCurrentItem(dlg.UrlRow(0));
        dlg.btnUpClick();
        dlg.accept();
        // By uid this is a, c, b. Merely opening the dialog and accepting it must not close the
        // gaps in the numbers.
        EXPECT_EQ(Onus(wid), (std::vector<long long>{3, 12, 7}));
    }
    TfrmSite dlg;
    dlg.SetSiteID(wid);
    // Row 2 is c. Moving it up gives a, c, b, which happens to be insertion order, hence 0, 1, 2
    // when read by uid.
    dlg.lvForms->setCurrentItem(dlg.UrlRow(2));
    dlg.btnUpClick();
    EXPECT_EQ(Column(dlg.lvForms, colUrl), QStringList({"http://h/a", "http://h/c", "http://h/b"}));
    // The selection follows the moved URL, so repeated clicks keep moving the same one.
    EXPECT_EQ(dlg.SelectedUrl()->text(colUrl), "http://h/c");
    // The website is numbered anew from the top, in the database at once.
    EXPECT_EQ(Onus(wid), (std::vector<long long>{0, 1, 2}));
    // The first click takes c from row 1 to row 2, and the second finds it at the end and does
    // nothing. Moving a down from the top then yields b, a, c, which read by uid (a, c, b) is 1,
    // 2, 0.
    dlg.btnDownClick();
    dlg.btnDownClick();  // already at the bottom
    dlg.lvForms->setCurrentItem(dlg.UrlRow(0));
    dlg.btnDownClick();
    EXPECT_EQ(Column(dlg.lvForms, colUrl), QStringList({"http://h/b", "http://h/a", "http://h/c"}));
    EXPECT_EQ(Onus(wid), (std::vector<long long>{1, 2, 0}));

    // A refused write leaves the order as stored, in the list and in the database.
    dm->conn.ExecScript(
        "create trigger refuse before update of onu on urls "
        "begin select raise(abort,'refused'); end");
    QTest::mouseClick(dlg.btnDown, Qt::LeftButton);
    const auto shown = MsgBoxTesting::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains("refused"));
    EXPECT_EQ(Column(dlg.lvForms, colUrl), QStringList({"http://h/b", "http://h/a", "http://h/c"}));
    EXPECT_EQ(Onus(wid), (std::vector<long long>{1, 2, 0}));
    dm->conn.ExecScript("drop trigger refuse");
    // Rejecting the dialog neither undoes the earlier moves nor writes anything more.
    dlg.reject();
    EXPECT_EQ(Onus(wid), (std::vector<long long>{1, 2, 0}));
}

// Stored numbers with gaps, as "Delete Form" leaves them: after a reload, a save and an added
// URL, a run sends the URLs in the order the dialog showed, and shows again.
TEST_F(SiteDialog, ARunSendsTheUrlsInTheShownOrder) {
    server.Get(R"(/p\d)", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("ok", "text/html");
    });
    server.Start();
    const long long wid = AddSite(books, "gaps");
    AddUrl(wid, FormSubmit, server.Url("/p1"), 1, 0);
    AddUrl(wid, FormSubmit, server.Url("/p2"), 1, 2);
    AddUrl(wid, FormSubmit, server.Url("/p3"), 1, 5);
    QStringList shown;
    {
        TfrmSite dlg;
        dlg.SetSiteID(wid);
        // The second URL gets an element and is saved, with its number.
        dlg.lvForms->setCurrentItem(dlg.UrlRow(1));
        dlg.AddElementRow({0, "x", "1", 0, 1, {}, {}, {}});
        dlg.SelectedUrl()->url.changed = true;
        dlg.btnSaveFormClick();
        // A link added after the last URL, saved when leaving it.
        OnNextDialog<TfrmURL>([this](TfrmURL &url) {
            url.edtURL->setText(QString::fromStdString(server.Url("/p4")));
            url.cbMethod->setCurrentIndex(1);  // Click Link
            url.SetActType(FormSubmit);
            url.btnOK->click();
        });
        dlg.btnAddFormClick();
        MsgBoxTesting::QueueAnswer(QMessageBox::Yes);
        dlg.lvForms->setCurrentItem(dlg.UrlRow(0));
        shown = Column(dlg.lvForms, colUrl);
        dlg.btnClose->click();
    }
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(Count("select count(*) from urls where wid=?", {wid}), 4);
    TfrmSite again;
    again.SetSiteID(wid);
    EXPECT_EQ(Column(again.lvForms, colUrl), shown);

    dm->http.SetEventPump([] { QCoreApplication::processEvents(); });
    EXPECT_EQ(RunSiteUrls(nullptr, 0, wid, FormSubmit), 1);
    dm->http.SetEventPump(nullptr);
    QStringList sent;
    for (const auto &r : server.Requests()) {
        const std::string path = r.target.substr(0, r.target.find('?'));
        sent << QString::fromStdString(server.Url(path));
    }
    EXPECT_EQ(sent, shown);
    Shown();
}

// One submit button of a form is pressed: choosing another in the element dialog unpresses
// the first, and the run sends the one chosen.
TEST_F(SiteDialog, ChoosingTheButtonPressedUnpressesTheOthers) {
    server.Post("/post", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("ok", "text/html");
    });
    server.Start();
    const long long wid = AddSite(books, "buttons");
    const long long uid = AddUrl(wid, FormSubmit, server.Url("/post"), 2, 0);
    AddElement(uid, "a", "1", 1);
    // Type 11 is a submit button. With 1024 it has a send mark, and 2048 on top makes it the
    // pressed one, so "save" starts pressed and "draft" does not. Likewise the check box, type 6
    // with 256, starts unticked.
    AddElement(uid, "save", "Save", 11 | 1024 | 2048);
    AddElement(uid, "draft", "Draft", 11 | 1024);
    AddElement(uid, "agree", "yes", 6 | 256);
    TfrmSite dlg;
    dlg.SetSiteID(wid);
    dlg.lvForms->setCurrentItem(dlg.UrlRow(0));
    EXPECT_EQ(
        Column(dlg.lvNvs, colElementNotes),
        QStringList({"Text", "Submit, Pressed", "Submit, Not pressed", "Checkbox, Unticked"}));
    // Row 2 is "draft", whose press has to release "save" in row 1. Row 3 is the check box:
    // ticking it must leave the buttons as they are, since the one-at-a-time rule is for submit
    // buttons.
    for (const int row : {2, 3}) {
        // The element list allows several selected rows, so the previous one is dropped before the
        // next is opened.
        dlg.lvNvs->clearSelection();
        dlg.lvNvs->setCurrentItem(dlg.ElementRow(row));
        OnNextDialog<TfrmInput>([](TfrmInput &in) {
            EXPECT_TRUE(in.cbSend->isVisibleTo(&in));
            EXPECT_FALSE(in.cbSend->isChecked());
            in.cbSend->click();
            in.btnOK->click();
        });
        dlg.lvNvsDblClick();
    }
    EXPECT_EQ(Column(dlg.lvNvs, colElementNotes),
              QStringList({"Text", "Submit, Not pressed", "Submit, Pressed", "Checkbox, Ticked"}));
    dlg.btnSaveFormClick();
    EXPECT_EQ(Shown(), std::vector<QString>{"OK, WebForm saved!"});
    EXPECT_EQ(RunSiteUrls(&dlg, 0, wid, FormSubmit), 1);
    ASSERT_EQ(server.Requests().size(), 1u);
    // The released button is missing entirely, while the pressed button and the ticked box go out
    // with their values in stored order.
    EXPECT_EQ(server.Requests()[0].body, "a=1&draft=Draft&agree=yes");
}

// Elements stored before check boxes, radio groups and buttons had send marks keep their
// behaviour through the dialogs: shown as before, saved with the same flags, and every one
// of them sent with its value, in the stored order.
TEST_F(SiteDialog, AnOldDatabasesElementsKeepTheirBehaviour) {
    server.Post("/old", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("ok", "text/html");
    });
    server.Start();
    const long long wid = AddSite(books, "old");
    const long long uid = AddUrl(wid, FormSubmit, server.Url("/old"), 2, 0);
    AddElement(uid, "t", "x", 1);
    // Plain 6, 9 and 11 carry none of the mark bits used in the test above. The notes therefore
    // read "Checkbox", "Radio" and "Submit" with no state after them.
    AddElement(uid, "agree", "yes", 6);
    AddElement(uid, "rate", "1", 9);
    AddElement(uid, "rate", "2", 9);
    AddElement(uid, "go", "Send", 11);
    TfrmSite dlg;
    dlg.SetSiteID(wid);
    dlg.lvForms->setCurrentItem(dlg.UrlRow(0));
    EXPECT_EQ(Column(dlg.lvNvs, colElementNotes),
              QStringList({"Text", "Checkbox", "Radio", "Radio", "Submit"}));
    // The element dialog offers no tick for the old check box; its value is edited.
    dlg.lvNvs->setCurrentItem(dlg.ElementRow(1));
    OnNextDialog<TfrmInput>([](TfrmInput &in) {
        // isVisibleTo() asks whether the box would show once its dialog does, so the check does
        // not depend on the window being on screen.
        EXPECT_FALSE(in.cbSend->isVisibleTo(&in));
        EXPECT_TRUE(in.cbCustom->isEditable());
        in.cbCustom->setEditText("on");
        in.btnOK->click();
    });
    dlg.lvNvsDblClick();
    dlg.btnSaveFormClick();
    EXPECT_EQ(Shown(), std::vector<QString>{"OK, WebForm saved!"});
    // The inner select sorts by eid before the values are joined. The 6 of the edited check box is
    // unchanged: saving it must not add a mark bit, which would turn it into an unticked box that
    // is not sent.
    EXPECT_EQ(Text("select group_concat(flg) from (select flg from nves order by eid)", {}),
              "1,6,9,9,11");
    EXPECT_EQ(RunSiteUrls(&dlg, 0, wid, FormSubmit), 1);
    ASSERT_EQ(server.Requests().size(), 1u);
    // Both radio values go out although a browser would send one at most, because neither has a
    // mark to choose by.
    EXPECT_EQ(server.Requests()[0].body, "t=x&agree=on&rate=1&rate=2&go=Send");
}

// Closing (by "Close", Escape or the close box) with a changed URL asks to save it: Yes
// saves, No discards, Cancel keeps the dialog open with the edits.
TEST_F(SiteDialog, ClosingWithAChangedUrlAsks) {
    // Three ways of closing are crossed with three answers, giving nine runs. The button, the key
    // and close() enter the dialog by different routes, and all of them have to reach the same
    // question.
    const std::pair<const char *, std::function<void(TfrmSite &)>> ways[] = {
        {"Close", [](TfrmSite &d) { d.btnClose->click(); }},
        {"Escape", [](TfrmSite &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](TfrmSite &d) { d.close(); }},
    };
    const QMessageBox::StandardButton answers[] = {QMessageBox::Yes, QMessageBox::No,
                                                   QMessageBox::Cancel};
    for (const auto &[way, close] : ways) {
        for (const auto answer : answers) {
            SCOPED_TRACE(std::string(way) + " / " + std::to_string(answer));
            // Every combination gets its own website and URL, so an edit saved in one run cannot
            // pass for the result of another.
            const long long wid = AddSite(books, way);
            const long long uid = AddUrl(wid, 1, "http://h/old", 2, 0);
            AddElement(uid, "x", "stored");
            TfrmSite dlg;
            dlg.SetSiteID(wid);
            dlg.show();
            dlg.lvForms->setCurrentItem(dlg.UrlRow(0));
            dlg.lvNvs->setCurrentItem(dlg.ElementRow(0));
            // Editing through the element dialog is what marks the URL as changed; without that,
            // closing would ask nothing.
            OnNextDialog<TfrmInput>([](TfrmInput &in) {
                in.cbCustom->setEditText("edited");
                in.btnOK->click();
            });
            dlg.lvNvsDblClick();
            // A new URL that was never saved is only a row; a close that goes ahead drops it.
            MsgBoxTesting::QueueAnswer(answer);
            // The answer is queued by now, since the question is asked and answered inside this
            // call.
            close(dlg);
            const auto asked = MsgBoxTesting::TakeShown();
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].text, "WebForm changed, do you want to save it?");
            EXPECT_EQ(asked[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            EXPECT_EQ(dlg.isVisible(), answer == QMessageBox::Cancel);
            // Yes is the one answer that writes. After Cancel the edit lives on in the dialog
            // while the database still holds the old value.
            EXPECT_EQ(Text("select val from nves where uid=?", {uid}),
                      answer == QMessageBox::Yes ? "edited" : "stored");
            if (answer == QMessageBox::Cancel) {
                EXPECT_TRUE(dlg.SelectedUrl()->url.changed);
                EXPECT_EQ(dlg.ElementRow(0)->text(colValue), "edited");
                // Clearing the mark lets the second close go through without a question, for which
                // no answer is queued.
                dlg.SelectedUrl()->url.changed = false;
                dlg.close();
                EXPECT_FALSE(dlg.isVisible());
            }
        }
    }
}

TEST_F(SiteDialog, SaveFormStoresTheSelectedUrlWithItsElements) {
    const long long wid = AddSite(books, "s");
    const long long email = Insert("insert into itms (tid,inam) values (?,?)", {books, "Email"});
    TfrmSite dlg;
    dlg.SetSiteID(wid);
    AddForm(dlg, "http://h/form");
    UrlItem *row = dlg.SelectedUrl();
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->url.changed);
    EXPECT_EQ(row->text(colUrlNotes), "FormSubmit");
    EXPECT_EQ(dlg.ElementRowCount(), 0);

    // Rows as extraction adds them, then bound to an attribute in the element dialog.
    dlg.AddElementRow({0, "zip", "1'2", 0, 1, {}, {}, {}});
    dlg.AddElementRow({0, "color", "r", 0, 2, {{"Red", "r"}, {"Blue", "b"}}, {}, {}});
    dlg.AddElementRow({0, "mail", "", 0, 1, {}, {}, {}});
    // The list keeps the page's order, which is the order a run sends.
    EXPECT_EQ(Column(dlg.lvNvs, colElementName), QStringList({"zip", "color", "mail"}));
    dlg.lvNvs->setCurrentItem(dlg.ElementRow(2));
    OnNextDialog<TfrmInput>([](TfrmInput &in) {
        in.SetIsPredef(true);
        in.cbPre->setCurrentIndex(0);
        in.btnOK->click();
    });
    dlg.lvNvsDblClick();
    EXPECT_EQ(Column(dlg.lvNvs, colValue), QStringList({"1'2", "r", "[Email]"}));
    // The select's in-memory options reach the element dialog.
    dlg.lvNvs->setCurrentItem(dlg.ElementRow(1));
    OnNextDialog<TfrmInput>([](TfrmInput &in) {
        EXPECT_EQ(in.cbCustom->count(), 2);
        EXPECT_EQ(in.cbCustom->currentText(), "Red");
        in.cbCustom->setCurrentIndex(1);
        in.cbImage->setChecked(false);
        in.btnOK->click();
    });
    dlg.lvNvsDblClick();

    QTest::mouseClick(dlg.btnSaveForm, Qt::LeftButton);
    EXPECT_EQ(Shown(), std::vector<QString>{"OK, WebForm saved!"});
    EXPECT_FALSE(row->url.changed);
    ASSERT_GT(row->url.uid, 0);
    EXPECT_EQ(Text("select group_concat(nam||'='||val||'/'||iid||'/'||flg, ' ') from nves "
                   "where uid=? order by eid",
                   {row->url.uid}),
              "zip=1'2/0/1 color=b/0/2 mail=/" + std::to_string(email) + "/33");
    EXPECT_EQ(Count("select count(*) from opts"), 2);
    // Nothing changed: "Save Form" says nothing and writes nothing.
    QTest::mouseClick(dlg.btnSaveForm, Qt::LeftButton);
    EXPECT_TRUE(Shown().empty());

    // Selecting the URL again shows what is stored, pre-defined values by attribute name.
    dlg.lvForms->clearSelection();
    dlg.lvForms->setCurrentItem(row);
    EXPECT_EQ(Column(dlg.lvNvs, colValue), QStringList({"1'2", "b", "[Email]"}));
    EXPECT_EQ(Column(dlg.lvNvs, colElementNotes), QStringList({"Text", "Select", "Text"}));
}

// The element dialog's live check box and the URL dialog's success check reach the rows
// and the database through the website dialog, both ways.
TEST_F(SiteDialog, LiveValuesAndTheSuccessCheckGoThroughTheDialogs) {
    const long long wid = AddSite(books, "live");
    TfrmSite dlg;
    dlg.SetSiteID(wid);
    OnNextDialog<TfrmURL>([](TfrmURL &url) {
        url.edtURL->setText("http://h/form");
        url.SetActType(1);  // form submission
        url.edtFailText->setText("token did not match");
        url.btnOK->click();
    });
    dlg.btnAddFormClick();
    UrlItem *row = dlg.SelectedUrl();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->url.failtext, "token did not match");
    dlg.AddElementRow({0, "token", "old", 0, 4, {}, {}, {}});
    dlg.lvNvs->setCurrentItem(dlg.ElementRow(0));
    OnNextDialog<TfrmInput>([](TfrmInput &in) {
        EXPECT_FALSE(in.cbLive->isChecked());
        in.cbLive->setChecked(true);
        in.btnOK->click();
    });
    dlg.lvNvsDblClick();
    EXPECT_EQ(dlg.ElementRow(0)->element.flg, 4 + 128);
    QTest::mouseClick(dlg.btnSaveForm, Qt::LeftButton);
    ASSERT_GT(row->url.uid, 0);
    EXPECT_EQ(Count("select count(*) from nves where uid=? and flg=132", {row->url.uid}), 1);
    EXPECT_EQ(Text("select failtext||'/'||oktext from urlchecks where uid=?", {row->url.uid}),
              "token did not match/");

    // Opened again, both dialogs show what is stored; clearing them clears it.
    dlg.lvNvs->setCurrentItem(dlg.ElementRow(0));
    OnNextDialog<TfrmInput>([](TfrmInput &in) {
        EXPECT_TRUE(in.cbLive->isChecked());
        in.cbLive->setChecked(false);
        in.btnOK->click();
    });
    dlg.lvNvsDblClick();
    OnNextDialog<TfrmURL>([](TfrmURL &url) {
        EXPECT_EQ(url.edtFailText->text(), "token did not match");
        url.edtFailText->clear();
        url.edtOkText->setText("thank you");
        url.btnOK->click();
    });
    dlg.lvFormsDblClick();
    QTest::mouseClick(dlg.btnSaveForm, Qt::LeftButton);
    EXPECT_EQ(Count("select count(*) from nves where uid=? and flg=4", {row->url.uid}), 1);
    EXPECT_EQ(Text("select failtext||'/'||oktext from urlchecks where uid=?", {row->url.uid}),
              "/thank you");
    Shown();
}

TEST_F(SiteDialog, AFailedSaveShowsTheErrorAndChangesNothing) {
    const long long wid = AddSite(books, "s");
    TfrmSite dlg;
    dlg.SetSiteID(wid);
    dlg.show();
    AddForm(dlg, "http://h/form");
    UrlItem *row = dlg.SelectedUrl();
    ASSERT_NE(row, nullptr);
    dlg.AddElementRows({{0, "c", "v", 0, 0, {}, {}, {}},
                        {0, "a", "v", 0, 0, {}, {}, {}},
                        {0, "b", "v", 0, 0, {}, {}, {}}});
    EXPECT_EQ(Column(dlg.lvNvs, colElementName), QStringList({"c", "a", "b"}));
    dm->conn.ExecScript(
        "create trigger fail_second before insert on nves "
        "when (select count(*) from nves where uid=new.uid) >= 1 "
        "begin select raise(abort,'refused'); end");
    QTest::mouseClick(dlg.btnSaveForm, Qt::LeftButton);
    const auto shown = MsgBoxTesting::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains("refused"));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(Count("select count(*) from urls"), 0);
    EXPECT_EQ(Count("select count(*) from nves"), 0);
    EXPECT_EQ(row->url.uid, 0);
    EXPECT_TRUE(row->url.changed);
    EXPECT_EQ(dlg.ElementRow(0)->element.eid, 0);

    dm->conn.ExecScript("drop trigger fail_second");
    QTest::mouseClick(dlg.btnSaveForm, Qt::LeftButton);
    EXPECT_EQ(Shown(), std::vector<QString>{"OK, WebForm saved!"});
    EXPECT_EQ(Count("select count(*) from urls"), 1);
    EXPECT_EQ(Text("select group_concat(nam) from (select nam from nves order by eid)", {}),
              "c,a,b");
    dlg.close();
}

TEST_F(SiteDialog, LeavingAChangedUrlAsksToSaveIt) {
    struct Case {
        const char *what;
        bool stored;
        QMessageBox::StandardButton answer;
    };
    const Case cases[] = {{"stored, Yes", true, QMessageBox::Yes},
                          {"stored, No", true, QMessageBox::No},
                          {"never stored, No", false, QMessageBox::No}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const long long wid = AddSite(books, c.what);
        const long long other = AddUrl(wid, 1, "http://h/other", 1, 0);
        AddElement(other, "o", "1");
        const long long uid = AddUrl(wid, 1, "http://h/old", 2, 1);
        AddElement(uid, "x", "stored");
        TfrmSite dlg;
        dlg.SetSiteID(wid);
        UrlItem *row = nullptr;
        if (c.stored) {
            row = dlg.UrlRow(1);
            dlg.lvForms->setCurrentItem(row);
            OnNextDialog<TfrmURL>([](TfrmURL &url) {
                url.edtURL->setText("http://h/new");
                url.cbMethod->setCurrentIndex(1);
                url.btnOK->click();
            });
            dlg.lvFormsDblClick();
            EXPECT_EQ(row->text(colUrlNotes), "FormSubmit");
            dlg.ElementRow(0)->element.val = "edited";
        } else {
            AddForm(dlg, "http://h/new");
            row = dlg.SelectedUrl();
            dlg.AddElementRow({0, "fresh", "1", 0, 0, {}, {}, {}});
        }
        ASSERT_TRUE(row->url.changed);
        MsgBoxTesting::QueueAnswer(c.answer);
        dlg.lvForms->setCurrentItem(dlg.UrlRow(0));
        EXPECT_EQ(Shown(), std::vector<QString>{"WebForm changed, do you want to save it?"});
        // The element list shows the newly selected URL.
        EXPECT_EQ(Column(dlg.lvNvs, colElementName), QStringList({"o"}));
        if (c.answer == QMessageBox::Yes) {
            EXPECT_EQ(Text("select url||met from urls where uid=?", {uid}), "http://h/new3");
            EXPECT_EQ(Text("select val from nves where uid=?", {uid}), "edited");
            EXPECT_FALSE(row->url.changed);
        } else if (c.stored) {
            EXPECT_EQ(row->text(colUrl), "http://h/old");
            EXPECT_EQ(row->text(colUrlNotes), "FormSubmit Post");
            EXPECT_FALSE(row->url.changed);
            EXPECT_EQ(Text("select url from urls where uid=?", {uid}), "http://h/old");
            EXPECT_EQ(Text("select val from nves where uid=?", {uid}), "stored");
        } else {
            EXPECT_EQ(dlg.UrlRowCount(), 2);
            EXPECT_EQ(Count("select count(*) from urls where wid=?", {wid}), 2);
        }
    }
}

TEST_F(SiteDialog, NoBeforeAddFormDropsANeverStoredUrl) {
    const long long wid = AddSite(books, "s");
    TfrmSite dlg;
    dlg.SetSiteID(wid);
    AddForm(dlg, "http://h/new");
    dlg.AddElementRow({0, "fresh", "1", 0, 0, {}, {}, {}});
    MsgBoxTesting::QueueAnswer(QMessageBox::No);
    OnNextDialog<TfrmURL>([](TfrmURL &url) { url.reject(); });
    dlg.btnAddFormClick();
    EXPECT_EQ(Shown(), std::vector<QString>{"WebForm changed, do you want to save it?"});
    EXPECT_EQ(dlg.UrlRowCount(), 0);
    EXPECT_EQ(dlg.ElementRowCount(), 0);
    EXPECT_EQ(Count("select count(*) from urls"), 0);
}

TEST_F(SiteDialog, DeletesUrlsAndElementsAtOnce) {
    const long long wid = AddSite(books, "s");
    const long long top = AddUrl(wid, 1, "http://h/top", 1, 0);
    AddElement(top, "t", "1");
    const long long bottom = AddUrl(wid, 1, "http://h/bottom", 1, 1);
    // Type 2 is a select. Its two options have to disappear with it, which the empty opts table
    // shows later.
    const long long sel = AddElement(bottom, "s", "1", 2);
    AddOption(sel, "1");
    AddOption(sel, "2");
    const long long keep = AddElement(bottom, "k", "1");
    const long long drop = AddElement(bottom, "d", "1");
    TfrmSite dlg;
    dlg.SetSiteID(wid);
    dlg.lvForms->setCurrentItem(dlg.UrlRow(1));
    EXPECT_EQ(Column(dlg.lvNvs, colElementName), QStringList({"s", "k", "d"}));

    // Declined: nothing goes.
    dlg.ElementRow(0)->setSelected(true);
    dlg.ElementRow(2)->setSelected(true);
    // No answer is queued here, which counts as declining.
    dlg.btnDelElementClick();
    EXPECT_EQ(dlg.ElementRowCount(), 3);
    MsgBoxTesting::QueueAnswer(QMessageBox::Yes);
    dlg.btnDelElementClick();
    EXPECT_EQ(Column(dlg.lvNvs, colElementName), QStringList({"k"}));
    EXPECT_EQ(Count("select count(*) from nves where uid=?", {bottom}), 1);
    EXPECT_EQ(Count("select count(*) from nves where eid in (?,?)", {sel, drop}), 0);
    EXPECT_EQ(Count("select count(*) from opts"), 0);
    // The deletion is already in the database, so the URL has nothing left to save and must not
    // ask on leaving.
    EXPECT_FALSE(dlg.SelectedUrl()->url.changed);
    EXPECT_EQ(Shown(), (std::vector<QString>{"Are you sure to delete selected items?",
                                             "Are you sure to delete selected items?"}));

    // The bottom URL goes with its element; the one above is selected and shown.
    MsgBoxTesting::QueueAnswer(QMessageBox::Yes);
    dlg.btnDelFormClick();
    EXPECT_EQ(Shown(), std::vector<QString>{"Are you sure to delete this URL?"});
    EXPECT_EQ(Count("select count(*) from urls where uid=?", {bottom}), 0);
    EXPECT_EQ(Count("select count(*) from nves where eid=?", {keep}), 0);
    ASSERT_NE(dlg.SelectedUrl(), nullptr);
    EXPECT_EQ(dlg.SelectedUrl()->url.uid, top);
    EXPECT_EQ(Column(dlg.lvNvs, colElementName), QStringList({"t"}));

    // The only URL left: afterwards nothing is selected and no element shown.
    MsgBoxTesting::QueueAnswer(QMessageBox::Yes);
    dlg.btnDelFormClick();
    EXPECT_EQ(dlg.UrlRowCount(), 0);
    EXPECT_EQ(dlg.SelectedUrl(), nullptr);
    EXPECT_EQ(dlg.ElementRowCount(), 0);
    EXPECT_EQ(Count("select count(*) from nves"), 0);
}

// Method 3 is a link, which has no form to extract elements from, so the button follows the
// selected row. With no row selected it stays enabled.
TEST_F(SiteDialog, ClickLinkRowsDisableGetElement) {
    const long long wid = AddSite(books, "s");
    AddUrl(wid, 1, "http://h/form", 2, 0);
    AddUrl(wid, 1, "http://h/link", 3, 1);
    TfrmSite dlg;
    dlg.SetSiteID(wid);
    EXPECT_TRUE(dlg.btnGetElement->isEnabled());
    dlg.lvForms->setCurrentItem(dlg.UrlRow(1));
    EXPECT_FALSE(dlg.btnGetElement->isEnabled());
    dlg.lvForms->setCurrentItem(dlg.UrlRow(0));
    EXPECT_TRUE(dlg.btnGetElement->isEnabled());

    // Made a form, then "No" to saving it: a link again, so nothing to extract.
    dlg.lvForms->setCurrentItem(dlg.UrlRow(1));
    OnNextDialog<TfrmURL>([](TfrmURL &url) {
        // Index 0 makes the URL a form. The button reacts as soon as the URL dialog closes, before
        // anything is saved.
        url.cbMethod->setCurrentIndex(0);
        url.btnOK->click();
    });
    dlg.lvFormsDblClick();
    EXPECT_TRUE(dlg.btnGetElement->isEnabled());
    MsgBoxTesting::QueueAnswer(QMessageBox::No);
    OnNextDialog<TfrmURL>([](TfrmURL &url) { url.reject(); });
    dlg.btnAddFormClick();
    EXPECT_EQ(Shown(), std::vector<QString>{"WebForm changed, do you want to save it?"});
    // The row was stored before, so No restores it instead of removing it, and it stays selected
    // once the new URL is cancelled. The button has to be set again, although the selection did
    // not change.
    EXPECT_EQ(dlg.SelectedUrl(), dlg.UrlRow(1));
    EXPECT_EQ(dlg.SelectedUrl()->url.met, 3);
    EXPECT_FALSE(dlg.btnGetElement->isEnabled());
}

// The default name is selected when the field takes the focus, so typing replaces it; a
// name of the user's own is not.
TEST_F(SiteDialog, TypingReplacesTheDefaultName) {
    TfrmSite dlg;
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    const QPoint middle = dlg.edtName->rect().center();
    // The field must gain the focus through the click itself. A click normally puts the cursor
    // down and drops a selection, so this checks that the default name is still selected
    // afterwards.
    dlg.btnCreate->setFocus();
    QTest::mouseClick(dlg.edtName, Qt::LeftButton, {}, middle);
    QTest::keyClicks(dlg.edtName, "Tent");
    EXPECT_EQ(dlg.edtName->text(), "Tent");

    // The focus leaves and returns as before, but the text is now "Tent" and not the default, so
    // nothing may be selected and typing would extend the name.
    dlg.btnCreate->setFocus();
    QTest::mouseClick(dlg.edtName, Qt::LeftButton, {}, middle);
    EXPECT_FALSE(dlg.edtName->hasSelectedText());
    dlg.close();
}

// "Add Form" waits for "Create", and takes the focus then; the note says the dialog's state,
// never an old one.
TEST_F(SiteDialog, AddFormWaitsForTheWebsiteAndTheNoteStaysCurrent) {
    const QString first = "Add/Modify a website. Double click to modify.";
    TfrmSite dlg;
    EXPECT_FALSE(dlg.btnAddForm->isEnabled());
    EXPECT_EQ(dlg.btnAddForm->toolTip(), "Please create a website first!");
    // The handler is called directly because a click on a disabled button does nothing.
    dlg.btnAddFormClick();
    EXPECT_EQ(dlg.lblNote->text(), "Please create a website first!");
    dlg.cbTemplet->setCurrentIndex(1);
    dlg.btnCreate->setFocus();
    dlg.btnCreateClick();
    EXPECT_TRUE(dlg.btnAddForm->isEnabled());
    EXPECT_EQ(dlg.focusWidget(), dlg.btnAddForm);
    EXPECT_EQ(dlg.lblNote->text(), first);

    AddForm(dlg, "http://h/a");
    // Adding b leaves a unsaved, so this answers the save question that comes before b's URL
    // dialog.
    MsgBoxTesting::QueueAnswer(QMessageBox::Yes);
    AddForm(dlg, "http://h/b");
    dlg.lblNote->setText("Extract completed.");  // as extraction leaves it for b
    // Answers the question about b on the way back to row 0. The extraction note belonged to b and
    // has to give way to the general one.
    MsgBoxTesting::QueueAnswer(QMessageBox::Yes);
    dlg.lvForms->setCurrentItem(dlg.UrlRow(0));
    EXPECT_EQ(dlg.lblNote->text(), first);
    dlg.lblNote->setText("Extract completed.");
    // This time the answer confirms the deletion of a URL. Deleting also changes what is shown, so
    // the note is reset there as well.
    MsgBoxTesting::QueueAnswer(QMessageBox::Yes);
    dlg.btnDelFormClick();
    EXPECT_EQ(dlg.lblNote->text(), first);
    Shown();

    // An existing website takes URLs at once.
    TfrmSite stored;
    stored.SetSiteID(dlg.SiteID());
    EXPECT_TRUE(stored.btnAddForm->isEnabled());
}

// A password typed for an element shows as dots in the list; the element dialog shows it
// only when asked.
TEST_F(SiteDialog, PasswordValuesShowAsDots) {
    const long long wid = AddSite(books, "s");
    const long long pass = Insert("insert into itms (tid,inam) values (?,?)", {users, "pass"});
    const long long uid = AddUrl(wid, UserLogin, "http://h/login", 2, 0);
    AddElement(uid, "pw", "s3cret", 5);
    // Flags 5 + 32 = 37: a password element bound to the attribute "pass". The list shows the
    // attribute's name in brackets, as that is no secret, and an empty password stays empty.
    AddElement(uid, "pw2", "", 5 | 32, pass);
    AddElement(uid, "pw3", "", 5);
    AddElement(uid, "user", "me", 1);
    TfrmSite dlg;
    dlg.SetSiteID(wid);
    dlg.lvForms->setCurrentItem(dlg.UrlRow(0));
    // Eight dots whatever the length: the six characters of "s3cret" and the three of "n3w" look
    // the same, so the list does not reveal how long a password is.
    const QString dots(8, QChar(0x25cf));
    EXPECT_EQ(Column(dlg.lvNvs, colValue), QStringList({dots, "[pass]", "", "me"}));

    dlg.lvNvs->setCurrentItem(dlg.ElementRow(0));
    OnNextDialog<TfrmInput>([](TfrmInput &in) {
        EXPECT_FALSE(in.cbShow->isHidden());
        EXPECT_EQ(in.cbCustom->lineEdit()->echoMode(), QLineEdit::Password);
        in.cbShow->click();
        EXPECT_EQ(in.cbCustom->lineEdit()->echoMode(), QLineEdit::Normal);
        EXPECT_EQ(in.cbCustom->currentText(), "s3cret");
        in.cbCustom->setEditText("n3w");
        in.btnOK->click();
    });
    dlg.lvNvsDblClick();
    EXPECT_EQ(dlg.ElementRow(0)->text(colValue), dots);
    // The row holds the real text behind the dots. Saving reads this value; taking the text shown
    // in the list would store the dots.
    EXPECT_EQ(dlg.ElementRow(0)->element.val, "n3w");

    // Other elements have no "Show".
    dlg.lvNvs->setCurrentItem(dlg.ElementRow(3));
    OnNextDialog<TfrmInput>([](TfrmInput &in) {
        EXPECT_TRUE(in.cbShow->isHidden());
        EXPECT_EQ(in.cbCustom->lineEdit()->echoMode(), QLineEdit::Normal);
        in.reject();
    });
    dlg.lvNvsDblClick();
    MsgBoxTesting::QueueAnswer(QMessageBox::Yes);
    dlg.btnClose->click();
    EXPECT_EQ(Text("select val from nves where uid=? and nam='pw'", {uid}), "n3w");
}

// The main window's commands.
class SiteCommands : public SiteDialog {};

// A created website joins the list, and the counts, when it belongs to the templet shown.
TEST_F(SiteCommands, AddWebsiteAddsARowOnlyForACreatedWebsiteOfTheShownTemplet) {
    AddProduct(books, "Novel");
    AddSite(books, "old");
    struct Case {
        const char *what;
        int templet;  // the entry chosen before "Create", 0 for no "Create"
        bool closeBox;
        bool listed;
    };
    const Case cases[] = {{"Close without Create", 0, false, false},
                          {"Create, then Close", 1, false, true},
                          {"Create, then the close box", 1, true, true},
                          {"Create for another templet", 2, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TfrmMain frm;
        ASSERT_EQ(frm.Current().tid, books);
        // Counted anew for each case because the websites pile up: the list starts with one, and
        // the two listed cases bring it to three. The one made for Music is stored but does not
        // count here.
        const int before = frm.lvSites->topLevelItemCount();
        long long wid = -1;
        OnNextDialog<TfrmSite>([&](TfrmSite &dlg) {
            if (c.templet > 0) {
                dlg.edtName->setText("New site");
                dlg.cbTemplet->setCurrentIndex(c.templet);
                dlg.btnCreateClick();
            }
            wid = dlg.SiteID();
            // The row must appear however the dialog is closed, so it has to depend on a website
            // having been created and not on the dialog's result.
            if (c.closeBox)
                dlg.close();
            else
                QTest::keyClick(&dlg, Qt::Key_Escape);
            EXPECT_FALSE(dlg.isVisible());
        });
        // Returns when the website dialog has closed, so wid is set by the handler from here on.
        frm.miAddSite->trigger();
        EXPECT_EQ(wid > 0, c.templet > 0);
        const int rows = before + (c.listed ? 1 : 0);
        EXPECT_EQ(frm.lvSites->topLevelItemCount(), rows);
        EXPECT_EQ(frm.sbPanel2->text(), QString("Succ:0, Fail:0, All:%1").arg(rows));
        if (c.listed) {
            EXPECT_EQ(Cell(frm, wid, colName), "New site");
            // The new website is selected as well, ready for the next command.
            EXPECT_EQ(frm.SelectedSite(), frm.FindSiteItem(wid));
        } else if (wid > 0) {
            EXPECT_EQ(frm.FindSiteItem(wid), nullptr);
            EXPECT_EQ(frm.sbPanel3->text(),
                      "The new website belongs to another templet: choose that templet to see "
                      "it.");
        }
    }
}

// A website added for another templet is not listed, so "Submit Now" sends the chosen
// product to the listed websites only.
TEST_F(SiteCommands, SubmitNowSendsNothingToAWebsiteOfAnotherTemplet) {
    server.Get(R"(/(own|other))", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("ok", "text/html");
    });
    server.Start();
    AddProduct(books, "Novel");
    TfrmMain frm;
    ASSERT_EQ(frm.Current().tid, books);
    for (const auto &[name, templet] : {std::pair{"other", 2}, std::pair{"own", 1}}) {
        OnNextDialog<TfrmSite>([&, name = name, templet = templet](TfrmSite &dlg) {
            dlg.edtName->setText(name);
            dlg.cbTemplet->setCurrentIndex(templet);
            dlg.btnCreateClick();
            OnNextDialog<TfrmURL>([&](TfrmURL &url) {
                url.edtURL->setText(QString::fromStdString(server.Url(std::string("/") + name)));
                url.cbMethod->setCurrentIndex(1);  // Click Link
                url.SetActType(FormSubmit);
                url.btnOK->click();
            });
            dlg.btnAddFormClick();
            MsgBoxTesting::QueueAnswer(QMessageBox::Yes);  // saved on closing
            dlg.btnClose->click();
        });
        frm.miAddSite->trigger();
    }
    EXPECT_EQ(Names(frm), QStringList({"own"}));
    EXPECT_EQ(Count("select count(*) from urls"), 2);

    dm->http.SetEventPump([] { QCoreApplication::processEvents(); });
    frm.miSubmit->trigger();
    dm->http.SetEventPump(nullptr);
    std::vector<std::string> sent;
    for (const auto &r : server.Requests())
        sent.push_back(r.target.substr(0, r.target.find('?')));
    EXPECT_EQ(sent, std::vector<std::string>{"/own"});
    EXPECT_EQ(frm.sbPanel3->text(), "Done! Succ:1, Fail/Ignore:0, All:1 (Unknown 1)");
    EXPECT_EQ(Count("select count(*) from logs"), 1);
    Shown();
}

TEST_F(SiteCommands, ModifyAsksForARowFirst) {
    TfrmMain frm;
    // The window may have a row selected after loading, so the selection is cleared to reach the
    // message.
    frm.lvSites->clearSelection();
    frm.miModifySite->trigger();
    const auto shown = MsgBoxTesting::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Please select a website item first.");
    EXPECT_EQ(shown[0].title, "Note");
    EXPECT_EQ(shown[0].icon, QMessageBox::Information);
}

// Closing the website dialog brings two bits of the tag in line with the stored RegUser URLs. Bit
// 1 says that there is one, and bit 2 on top makes the member column read "Registered". So 12
// becomes 13 with the first such URL, and 15 falls back to 12 when the last one goes.
TEST_F(SiteCommands, ClosingKeepsMembershipInStepWithRegistrationUrls) {
    struct Case {
        const char *what;
        long long tag;    // before
        bool hasRegUser;  // the website starts with a RegUser URL
        std::function<void(TfrmSite &)> edit;
        long long after;
        const char *member;
    };
    const Case cases[] = {
        {"first RegUser URL added and saved", 12, false,
         [](TfrmSite &d) {
             AddForm(d, "http://h/reg", 2);
             // Queued in the edit step but used later, when btnClose is clicked and the dialog
             // asks about the unsaved URL.
             MsgBoxTesting::QueueAnswer(QMessageBox::Yes);
         },
         13, "Unregistered"},
        // Only stored URLs count: one dropped on closing sets nothing.
        {"first RegUser URL added, not saved", 12, false,
         [](TfrmSite &d) {
             AddForm(d, "http://h/reg", 2);
             MsgBoxTesting::QueueAnswer(QMessageBox::No);
         },
         12, ""},
        {"last RegUser URL deleted", 15, true,
         [](TfrmSite &d) {
             // Row 1 is the RegUser URL, stored under number 1 after the form in row 0. The answer
             // below confirms its deletion at once, so closing asks nothing.
             d.lvForms->setCurrentItem(d.UrlRow(1));
             MsgBoxTesting::QueueAnswer(QMessageBox::Yes);
             d.btnDelFormClick();
         },
         12, ""},
        {"RegUser URL kept", 14 | 1, true, [](TfrmSite &) {}, 15, "Registered"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const long long wid = AddSite(books, c.what, c.tag);
        AddUrl(wid, 1, "http://h/form", 2, 0);
        if (c.hasRegUser)
            AddUrl(wid, 2, "http://h/reg", 2, 1);
        TfrmMain frm;
        frm.show();
        // The mouse positions further down come from the laid-out list, so the window has to be on
        // screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
        Choose(frm, "Books");
        SelectRow(frm, wid);
        // The handler has to be in place before the double click, which opens the dialog and waits
        // for it to close.
        OnNextDialog<TfrmSite>([&](TfrmSite &dlg) {
            EXPECT_EQ(dlg.SiteID(), wid);
            c.edit(dlg);
            dlg.btnClose->click();
        });
        // A double click on the row: the first click, then the second one.
        const QPoint at = frm.lvSites->visualItemRect(frm.FindSiteItem(wid)).center();
        QTest::mouseClick(frm.lvSites->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(frm.lvSites->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(SiteTag(wid), c.after);
        // The tag is checked in the database and in the list's own copy, since commands that work
        // from the row would otherwise use an outdated one.
        EXPECT_EQ(frm.FindSiteItem(wid)->site.tag, c.after);
        EXPECT_EQ(Cell(frm, wid, colMember), c.member);
        // The remaining bits, 4 and 8, give this note in all cases: updating the membership must
        // not touch them.
        EXPECT_EQ(Cell(frm, wid, colNotes), "ByHand, Ignored");
        MsgBoxTesting::TakeShown();
    }
}

}  // namespace
