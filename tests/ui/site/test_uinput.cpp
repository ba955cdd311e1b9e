#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/udm.h"
#include "tests/support/dbfixture.h"
#include "tests/support/tempfolder.h"
#include "tests/ui/common/modal.h"
#include "ui/site/uinput.h"

// The case tables name only the fields that differ from an element's defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// An element row of the website dialog, as it hands it to the element dialog.
struct Element {
    bool predef = false;
    bool onImg = false;
    bool select = false;
    // Templet whose attributes fill the attribute box; the refusal cases pass 0 to get an empty
    // box.
    std::int64_t tid = 1;
    std::int64_t eid = 0;  // stored options of this element when not 0
    // Used only when eid is 0 and the dialog counts itself a select.
    std::vector<std::pair<std::string, std::string>> options;  // in-memory options
    // Not empty by default, so cases about other fields get past the name check of the OK button.
    std::string nam = "field";
    std::string val;
    std::int64_t iid = 0;
};

// Configures the dialog in the website dialog's calling order.
void Configure(TfrmInput &dlg, const Element &e) {
    dlg.SetIsPredef(e.predef);
    dlg.SetIsValOnImg(e.onImg);
    dlg.SetIsSelect(e.select);
    dlg.LoadAttributes(e.tid);
    // Asks the dialog rather than e.select, so options are loaded only if it still counts itself a
    // select after the three flags above.
    if (dlg.IsSelect()) {
        if (e.eid != 0) {
            dlg.LoadOptions(e.eid);
        } else {
            for (const auto &[onam, oval] : e.options)
                dlg.AddOption(onam, oval);
        }
    }
    // The value comes after the options because in a select it chooses one of them: with element
    // 7, "g" chooses Green, which must already be in the list. SetIID likewise needs the
    // attributes loaded above.
    dlg.SetNam(e.nam);
    dlg.SetVal(e.val);
    dlg.SetIID(e.iid);
}

// Replaces the text of the value box as the user would.
void TypeValue(TfrmInput &dlg, const QString &text) {
    // keyClicks types into what is there, so the old text is selected first and the first key
    // replaces it. The box must be editable here, as lineEdit() is null otherwise.
    dlg.cbCustom->lineEdit()->selectAll();
    QTest::keyClicks(dlg.cbCustom->lineEdit(), text);
}

// Templet 1 has Email (1) and Name (3), templet 2 has Login (2); element 7 has three
// stored options.
class ElementDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        // The first pair names the element type and the bare braces after it convert to it. The
        // insert order gives the ids 1, 2 and 3 that the cases use as iid.
        for (const auto &[tid, inam] : {std::pair{1, "Email"}, {2, "Login"}, {1, "Name"}})
            dm->qryM.Exec("insert into itms (tid,inam) values (?,?)",
                          {std::int64_t{tid}, std::string(inam)});
        // Stops the test before any case runs if the ids are not the expected ones.
        ASSERT_EQ(dm->qryM.LastInsertId(), 3);
        // Element 8's option belongs to no dialog here.
        const std::tuple<int, const char *, const char *> options[] = {
            {7, "Red", "r"}, {8, "Grey", "g2"}, {7, "Green", "g"}, {7, "Blue", "b"}};
        // Insert order gives element 7 the indexes Red 0, Green 1 and Blue 2, so the case that
        // sets index 2 reads back "b".
        for (const auto &[eid, onam, oval] : options)
            dm->qryM.Exec("insert into opts (eid,onam,oval) values (?,?,?)",
                          {std::int64_t{eid}, std::string(onam), std::string(oval)});
    }

    // gtest builds a new fixture object for each test, so this member exists before SetUp uses dm.
    TestDatabase db;
};

// Each row is configured, optionally changed, accepted with OK and compared getter by getter. For
// a bound element Val is the attribute's id as text: iid 3 gives Val "3", IID 3 and VNam "Name",
// whatever text SetVal received. An unbound element reads IID 0.
TEST_F(ElementDialog, ReadsBackWhatTheCallingOrderAndTheUserSet) {
    struct Case {
        const char *what;
        Element e;
        // What the user does before pressing OK; null when OK is the only action.
        std::function<void(TfrmInput &)> act;
        std::string val;
        std::int64_t iid;
        std::string vnam;
        bool predef;
        bool onImg;
    };
    const Case cases[] = {
        {"custom", {.val = "a b&c"}, nullptr, "a b&c", 0, "", false, false},
        {"custom, Latin-1 bytes untouched",
         {.val = "caf\xe9"},
         nullptr,
         "caf\xe9",
         0,
         "",
         false,
         false},
        {"custom, typed over",
         {.val = "old"},
         [](TfrmInput &d) { TypeValue(d, "new value"); },
         "new value",
         0,
         "",
         false,
         false},
        {"pre-defined",
         {.predef = true, .val = "[Name]", .iid = 3},
         nullptr,
         "3",
         3,
         "Name",
         true,
         false},
        {"pre-defined, another attribute chosen",
         {.predef = true, .val = "[Name]", .iid = 3},
         [](TfrmInput &d) { d.cbPre->setCurrentIndex(0); },
         "1",
         1,
         "Email",
         true,
         false},
        {"pre-defined from the user templet",
         {.predef = true, .tid = 2, .iid = 2},
         nullptr,
         "2",
         2,
         "Login",
         true,
         false},
        {"select, stored options",
         {.select = true, .eid = 7, .val = "g"},
         [](TfrmInput &d) {
             // The box shows the option's name while Val returns its value: "g" appears as "Green"
             // and is read back as "g".
             EXPECT_FALSE(d.cbCustom->isEditable());
             EXPECT_EQ(d.cbCustom->count(), 3);
             EXPECT_EQ(d.cbCustom->currentText(), "Green");
         },
         "g",
         0,
         "",
         false,
         false},
        {"select, stored options, another chosen",
         {.select = true, .eid = 7, .val = "g"},
         [](TfrmInput &d) { d.cbCustom->setCurrentIndex(2); },
         "b",
         0,
         "",
         false,
         false},
        {"select, options in memory",
         {.select = true, .options = {{"One", "1"}, {"Two", "2"}}, .val = "2"},
         [](TfrmInput &d) { EXPECT_EQ(d.cbCustom->currentText(), "Two"); },
         "2",
         0,
         "",
         false,
         false},
        {"select bound to an attribute",
         {.predef = true, .select = true, .eid = 7, .iid = 1},
         nullptr,
         "1",
         1,
         "Email",
         true,
         false},
        {"on an image",
         {.onImg = true, .val = "http://site/img.png"},
         nullptr,
         "http://site/img.png",
         0,
         "",
         false,
         true},
        {"stored as pre-defined and on an image",
         {.predef = true, .onImg = true, .val = "https://site/c.gif", .iid = 3},
         [](TfrmInput &d) { EXPECT_FALSE(d.rbPre->isEnabled()); },
         "https://site/c.gif",
         0,
         "",
         false,
         true},
        {"select on an image keeps its address",
         {.onImg = true, .select = true, .eid = 7, .val = "http://site/c.png"},
         [](TfrmInput &d) { EXPECT_TRUE(d.cbCustom->isEditable()); },
         "http://site/c.png",
         0,
         "",
         false,
         true},
        {"select on an image, address typed over an option",
         {.onImg = true, .select = true, .eid = 7, .val = "g"},
         [](TfrmInput &d) { TypeValue(d, "HTTP://site/x.png"); },
         "HTTP://site/x.png",
         0,
         "",
         false,
         true},
        {"pre-defined, image box checked and cleared",
         {.predef = true, .val = "[Name]", .iid = 3},
         [](TfrmInput &d) {
             // The first click moves the choice to custom and disables the attribute side. The
             // second enables that side again but leaves custom chosen, so the row expects an
             // empty Val and IID 0, while VNam still reads "Name".
             d.cbImage->click();
             EXPECT_TRUE(d.rbCustom->isChecked());
             EXPECT_FALSE(d.rbPre->isEnabled());
             EXPECT_FALSE(d.cbPre->isEnabled());
             d.cbImage->click();
             EXPECT_TRUE(d.rbPre->isEnabled());
             EXPECT_TRUE(d.rbCustom->isChecked());
             EXPECT_TRUE(d.cbCustom->isEnabled());
         },
         "",
         0,
         "Name",
         false,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TfrmInput dlg;
        Configure(dlg, c.e);
        const auto result = RunModal(dlg, [&] {
            // Calling an empty std::function throws, hence the test for null.
            if (c.act)
                c.act(dlg);
            dlg.btnOK->click();
        });
        // A refusal prints the dialog's note and ends the whole test, so later rows do not run.
        ASSERT_EQ(result, QDialog::Accepted) << dlg.lblNote->text().toStdString();
        EXPECT_EQ(dlg.Nam(), c.e.nam);
        EXPECT_EQ(dlg.Val(), c.val);
        EXPECT_EQ(dlg.IID(), c.iid);
        EXPECT_EQ(dlg.VNam(), c.vnam);
        EXPECT_EQ(dlg.IsPredef(), c.predef);
        EXPECT_EQ(dlg.IsValOnImg(), c.onImg);
    }
}

// The checks run name first: the row with both an empty name and no attribute must get the note
// about the name. Each refusal also moves the focus to the box that needs correcting.
TEST_F(ElementDialog, OKRefusesInOrderWithTheNoteAndTheFocus) {
    struct Case {
        const char *what;
        Element e;
        const char *note;
    };
    const char *noName = "Field name cann't be empty.";
    const char *noItem = "Please select an item.";
    const char *noImage = "Image URL should start with http(s)://";
    const Case cases[] = {
        {"empty name", {.nam = ""}, noName},
        {"empty name before a missing attribute", {.predef = true, .tid = 0, .nam = ""}, noName},
        {"no attribute chosen", {.predef = true, .iid = 99}, noItem},
        {"templet 0 loads no attributes", {.predef = true, .tid = 0}, noItem},
        {"image address after other text",
         {.onImg = true, .val = "see http://site/a.png"},
         noImage},
        {"image address empty", {.onImg = true}, noImage},
        {"select on an image with a plain option",
         {.onImg = true, .select = true, .eid = 7, .val = "g"},
         noImage},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TfrmInput dlg;
        Configure(dlg, c.e);
        // Compares pointers, not text, which works because the rows store these same three
        // variables; a literal typed into a row might not match.
        QWidget *expectedFocus = c.note == noName   ? static_cast<QWidget *>(dlg.edtNam)
                                 : c.note == noItem ? static_cast<QWidget *>(dlg.cbPre)
                                                    : static_cast<QWidget *>(dlg.cbCustom);
        const auto result = RunModal(dlg, [&] {
            if (c.e.tid == 0) {
                EXPECT_EQ(dlg.cbPre->count(), 0);
            }
            // click() does not move the focus by itself. Starting from the button shows that the
            // refusal is what moved it.
            dlg.btnOK->setFocus();  // as a mouse click on it does
            dlg.btnOK->click();
            EXPECT_EQ(dlg.lblNote->text(), c.note);
            // An editable combo box contains a line edit, so focus on a child of the expected
            // widget counts as well.
            QWidget *focus = dlg.focusWidget();
            EXPECT_TRUE(focus == expectedFocus || expectedFocus->isAncestorOf(focus));
        });
        // No result means that OK did not close the dialog.
        EXPECT_EQ(result, std::nullopt);
    }
}

// The scheme must be complete and at the very start: a leading space or a single slash is enough
// to fail, while the case of the letters does not matter.
TEST(ImageAddress, MustStartWithHttpOrHttpsInAnyCase) {
    SharedServices services;
    const std::pair<const char *, bool> cases[] = {
        {"http://site/a.png", true},
        {"HTTP://SITE/A.PNG", true},
        {"https://site/a.png", true},
        {"HtTpS://site/a.png", true},
        {"see http://site/a.png", false},
        {" http://site/a.png", false},
        {"ftp://site/a.png", false},
        {"http:/site", false},
        {"", false},
    };
    for (const auto &[val, ok] : cases)
        EXPECT_EQ(IsImageURL(val), ok) << val;
}

TEST_F(ElementDialog, StoredValueThatIsNoOptionReadsEmptyUntilOneIsChosen) {
    TfrmInput dlg;
    Configure(dlg, {.select = true, .eid = 7, .val = "gone"});
    // "gone" matches none of r, g and b, so nothing is chosen, and Val reads empty instead of
    // returning the unmatched text.
    EXPECT_EQ(dlg.cbCustom->currentIndex(), -1);
    EXPECT_EQ(dlg.Val(), "");
    dlg.cbCustom->setCurrentIndex(1);
    EXPECT_EQ(dlg.Val(), "g");
}

TEST_F(ElementDialog, WritingValChoosesTheFirstOptionWithThatValue) {
    TfrmInput dlg;
    Configure(dlg, {.select = true, .options = {{"A", "same"}, {"B", "same"}, {"C", "Same"}}});
    // Values are matched with case, and a duplicate goes to the first: "same" gives A at 0, "Same"
    // gives C at 2. The rows share one dialog, so "SAME" also shows that a miss clears the choice
    // left by the row before.
    const std::pair<const char *, int> cases[] = {{"same", 0}, {"Same", 2}, {"SAME", -1}};
    for (const auto &[val, index] : cases) {
        dlg.SetVal(val);
        EXPECT_EQ(dlg.cbCustom->currentIndex(), index) << val;
    }
}

// The live check box: set by the caller from flag bit 8, changed by the user, read back; it
// leaves the other choices as they were.
TEST_F(ElementDialog, TheLiveCheckBoxSetsAndClearsTheBit) {
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored);
        TfrmInput dlg;
        dlg.SetIsPredef(false);
        dlg.SetIsValOnImg(false);
        dlg.SetIsLive(stored);
        dlg.SetNam("token");
        dlg.SetVal("abc");
        EXPECT_EQ(dlg.cbLive->text(), "Take the value from the page at run time");
        EXPECT_EQ(dlg.cbLive->isChecked(), stored);
        const auto result = RunModal(dlg, [&] {
            // One click toggles the box, so the result is the opposite of the stored state in both
            // rounds.
            dlg.cbLive->click();
            dlg.btnOK->click();
        });
        EXPECT_TRUE(result.has_value());
        EXPECT_EQ(dlg.IsLive(), !stored);
        EXPECT_EQ(dlg.Val(), "abc");
        EXPECT_FALSE(dlg.IsPredef());
        EXPECT_FALSE(dlg.IsValOnImg());
    }
}

// Check boxes, radio groups and submit buttons say whether they are sent; a radio group
// offers its values as a select offers its options, and choosing one, or an attribute,
// makes it send.
TEST_F(ElementDialog, CheckBoxesRadioGroupsAndButtonsAreTickedChosenOrPressed) {
    struct Case {
        const char *what;
        SendMark mark;
        bool on;
        std::function<void(TfrmInput &)> act;
        bool sendOn;
        std::string val;
    };
    const auto click = [](TfrmInput &d) { d.cbSend->click(); };
    const std::vector<Case> cases = {
        {"always sent", SendMark::None, false, nullptr, true, "v"},
        {"check box unticked", SendMark::Ticked, true, click, false, "v"},
        {"check box ticked", SendMark::Ticked, false, click, true, "v"},
        {"button pressed", SendMark::Pressed, false, click, true, "v"},
        {"radio group left without a choice", SendMark::Chosen, true, click, false, "b"},
        {"radio group: an option chosen", SendMark::Chosen, false,
         [](TfrmInput &d) {
             d.cbCustom->setFocus();
             QTest::keyClick(d.cbCustom, Qt::Key_Down);
         },
         true, "c"},
        {"radio group bound to an attribute", SendMark::Chosen, false,
         [](TfrmInput &d) {
             d.rbPre->click();
             d.cbPre->setFocus();
             QTest::keyClick(d.cbPre, Qt::Key_Down);
         },
         true, "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TfrmInput dlg;
        const bool radio = c.mark == SendMark::Chosen;
        dlg.SetIsPredef(false);
        dlg.SetIsValOnImg(false);
        dlg.SetIsSelect(radio);
        dlg.LoadAttributes(1);
        dlg.SetSendMark(c.mark, c.on);
        for (const char *o : {"a", "b", "c"})
            if (radio)
                dlg.AddOption(std::string("Option ") + o, o);
        dlg.SetNam("field");
        dlg.SetVal(radio ? "b" : "v");
        EXPECT_EQ(dlg.cbSend->isVisibleTo(&dlg), c.mark != SendMark::None);
        EXPECT_EQ(dlg.SendOn(), c.mark == SendMark::None || c.on);
        if (radio) {
            EXPECT_FALSE(dlg.cbCustom->isEditable());
            EXPECT_EQ(dlg.cbCustom->currentText(), "Option b");
        }
        const auto result = RunModal(dlg, [&] {
            if (c.act)
                c.act(dlg);
            dlg.btnOK->click();
        });
        EXPECT_EQ(result, std::optional<int>(QDialog::Accepted));
        EXPECT_EQ(dlg.SendOn(), c.sendOn);
        EXPECT_EQ(dlg.Val(), c.val);
    }
}

// A file element takes the path of a file on this computer: chosen with "Browse..." or
// typed, and refused when no such file exists; bound to an attribute, it needs no path.
TEST_F(ElementDialog, AFileIsChosenOrTypedAndMustExist) {
    TempFolder folder;
    const QString photo = QString::fromStdString((folder.Path() / "bike.png").string());
    // The temporary stream closes at the end of this statement, so the file exists on disk before
    // the dialog looks for it.
    std::ofstream(photo.toStdString()) << "png";
    TfrmInput dlg;
    dlg.SetIsPredef(false);
    dlg.SetIsValOnImg(false);
    dlg.SetIsFile(true);
    dlg.LoadAttributes(1);
    dlg.SetNam("photo");
    dlg.SetVal("");
    EXPECT_TRUE(dlg.btnBrowse->isVisibleTo(&dlg));
    const auto result = RunModal(dlg, [&] {
        // A path inside the folder that was never created: OK must refuse it, name it in the note
        // and stay open for the next attempt.
        dlg.SetVal((folder.Path() / "gone.png").string());
        dlg.btnOK->click();
        EXPECT_EQ(dlg.lblNote->text(),
                  "There is no file " +
                      QString::fromStdString((folder.Path() / "gone.png").string()) +
                      " on this computer.");
        EXPECT_TRUE(dlg.isVisible());
        // Set up before the click, so that the handler is in place when the file dialog opens.
        OnNextDialog<QFileDialog>(&dlg, [&photo](QFileDialog &files) {
            files.selectFile(photo);
            // QFileDialog declares accept as protected, so the slot is invoked by name.
            QMetaObject::invokeMethod(&files, "accept");
        });
        dlg.btnBrowse->click();
        EXPECT_EQ(dlg.cbCustom->currentText(), photo);
        dlg.btnOK->click();
    });
    EXPECT_EQ(result, std::optional<int>(QDialog::Accepted));
    EXPECT_EQ(dlg.Val(), photo.toStdString());

    // The same dialog is run a second time, now bound to an attribute.
    dlg.rbPre->click();
    EXPECT_FALSE(dlg.btnBrowse->isEnabled());
    dlg.cbPre->setCurrentIndex(0);
    // Empties the path, so that being accepted shows none is needed. Index 0 is Email, hence IID 1
    // below.
    dlg.SetVal("");
    EXPECT_EQ(RunModal(dlg, [&] { dlg.btnOK->click(); }), std::optional<int>(QDialog::Accepted));
    EXPECT_EQ(dlg.IID(), 1);
}

// What the page says a field means shows under its name: its label, else its aria-label,
// placeholder or title; all of it in the tool tip.
TEST_F(ElementDialog, ShowsTheFieldsLabel) {
    const std::tuple<ElementMeaning, QString, QString> cases[] = {
        {{"u", "User name", "nick", "", "Log-in"},
         "User name",
         "label: User name\nplaceholder: nick\ntitle: Log-in\nid: u"},
        {{"", "", "Your e-mail", "E-mail", ""},
         "E-mail",
         "aria-label: E-mail\nplaceholder: Your e-mail"},
        {{"only-id", "", "", "", ""}, "", "id: only-id"},
    };
    for (const auto &[meaning, shown, tip] : cases) {
        TfrmInput dlg;
        dlg.SetMeaning(meaning);
        EXPECT_EQ(dlg.lblLabel->text(), shown);
        EXPECT_EQ(dlg.lblLabel->isVisibleTo(&dlg), !shown.isEmpty());
        EXPECT_EQ(dlg.lblLabel->toolTip(), tip);
    }
}

}  // namespace
