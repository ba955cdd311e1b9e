// Websites as files and copies: export from one database and import into another (bound by
// attribute name, so the copies send the same bytes), bad files that change nothing, and
// "Duplicate Website...".
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <vector>

#include "app/elementflags.h"
#include "app/msgbox.h"
#include "app/udm.h"
#include "app/upublic.h"
#include "engine/siteurls.h"
#include "extract/formscan.h"
#include "records/sitedb.h"
#include "records/siterecord.h"
#include "records/sitesfile.h"
#include "tests/support/dbfixture.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testserver.h"
#include "tests/ui/common/modal.h"
#include "tests/ui/main/mainfixture.h"
#include "tests/ui/main/mainwindow.h"
#include "ui/common/utextinput.h"

using namespace mainfixture;
using namespace mainwindow;

namespace {

constexpr long long kPre = 32, kToggle = 256, kOn = 512, kSubmitter = 1024, kPressed = 2048,
                    kGuessed = 4096;

// What a website sent: each request's method, target, and body or multipart parts.
struct Sent {
    std::string method, target, body;
    std::vector<std::string> parts;
    bool operator==(const Sent &) const = default;
};

void PrintTo(const Sent &s, std::ostream *os) {
    *os << s.method << ' ' << s.target << " [" << s.body << "] parts " << s.parts.size();
}

// The templets, products and websites of one database. Unrelated attributes come first when
// asked, so that the keys differ from one database to the other and only names can match.
struct Data {
    long long ads = 0, members = 0, bike = 0, user = 0;
    long long siteA = 0, siteB = 0;
};

Data AddTemplets(bool otherKeysFirst) {
    Data d;
    if (otherKeysFirst) {
        const long long other = AddTemplet("Other");
        for (const char *name : {"Colour", "Size", "Weight", "Title", "Password"})
            Insert("insert into itms (tid,inam) values (?,?)", {other, name});
    }
    d.members = AddTemplet("Members", 2);
    const long long userName =
        Insert("insert into itms (tid,inam) values (?,?)", {d.members, std::string("User Name")});
    const long long password =
        Insert("insert into itms (tid,inam) values (?,?)", {d.members, std::string("Password")});
    d.user = AddProduct(d.members, "Me");
    SetValue(d.user, userName, "rider");
    SetValue(d.user, password, "s3cret");
    d.ads = AddTemplet("Ads", 1, d.members, d.user);
    std::vector<long long> attrs;
    for (const char *name : {"Title", "Price", "Body"})
        attrs.push_back(Insert("insert into itms (tid,inam) values (?,?)", {d.ads, name}));
    d.bike = AddProduct(d.ads, "Bike");
    SetValue(d.bike, attrs[0], "Mountain bike \xc3\xa9t\xc3\xa9");
    SetValue(d.bike, attrs[1], "120");
    SetValue(d.bike, attrs[2], "Two\r\nlines");
    return d;
}

long long AttrId(long long tid, const std::string &name) {
    dm->qryL.Open("select iid from itms where tid=? and inam=?", {tid, name});
    const long long iid = dm->qryL.Int(0);
    dm->qryL.Close();
    return iid;
}

// Two websites of every kind of row: login, registration and submit URLs; bound, fixed,
// select, check box, submit button and non-UTF-8 elements; a success check, form encodings,
// page meta; marks; a log row that belongs to the product, not to the website.
void AddSites(Data &d, TestServer &server) {
    d.siteA = AddSite(d.ads, "Site A", 1 | 2 | 4, "http://site-a.test/");
    const long long login = AddUrl(d.siteA, UserLogin, server.Url("/login"), 2, 0);
    AddElement(login, "user", "", kPre | 1, AttrId(d.members, "User Name"));
    AddElement(login, "pass", "", kPre | 5, AttrId(d.members, "Password"));
    AddElement(login, "remember", "1", 6 | kToggle | kOn);
    const long long post = AddUrl(d.siteA, FormSubmit, server.Url("/post"), 2, 1);
    Insert("insert into urlchecks (uid,oktext,failtext) values (?,?,?)",
           {post, std::string("ok"), std::string("")});
    Insert("insert into urlforms (uid,enctype,charset) values (?,?,?)",
           {post, std::string(""), std::string("windows-1252")});
    const long long title = AddElement(post, "title", "", kPre | 1, AttrId(d.ads, "Title"));
    Insert("insert into nvmeta (eid,fid,label,placeholder,arialabel,title) values (?,?,?,?,?,?)",
           {title, std::string("t1"), std::string("Ad title"), std::string("e.g. bike"),
            std::string(""), std::string("The title")});
    AddElement(post, "price", "", kPre | 1, AttrId(d.ads, "Price"));
    const long long cat = AddElement(post, "cat", "7", 2);
    Insert("insert into opts (eid,onam,oval) values (?,?,?)",
           {cat, std::string("Bikes"), std::string("7")});
    Insert("insert into opts (eid,onam,oval) values (?,?,?)",
           {cat, std::string("Toys"), std::string("8")});
    AddElement(post, "note", std::string("caf\xe9 & more"), 1);
    AddElement(post, "go", "Post it", 11 | kSubmitter | kPressed);
    const long long upload = AddUrl(d.siteA, FormSubmit, server.Url("/upload"), 2, 2);
    Insert("insert into urlforms (uid,enctype,charset) values (?,?,?)",
           {upload, std::string("multipart/form-data"), std::string("")});
    AddElement(upload, "body", "", kPre | 3, AttrId(d.ads, "Body"));
    AddElement(upload, "tag", "one", 1);
    AddUrl(d.siteA, RegUser, server.Url("/register"), 2, 3);

    d.siteB = AddSite(d.ads, "Site B", 8);
    const long long get = AddUrl(d.siteB, FormSubmit, server.Url("/find"), 1, 0);
    // A guess not yet accepted travels with its mark (Site B is never sent here).
    AddElement(get, "q", "", kPre | kGuessed | 1, AttrId(d.ads, "Title"));
    AddLog(d.bike, d.siteA, 1, "2024-01-02");
}

std::vector<Sent> Submit(TestServer &server, long long wid, const Data &d) {
    server.ClearRequests();
    dm->http.SetEventPump([] { QCoreApplication::processEvents(); });
    EXPECT_EQ(RunSiteUrls(nullptr, d.user, wid, UserLogin), 1);
    EXPECT_EQ(RunSiteUrls(nullptr, d.bike, wid, FormSubmit), 1);
    dm->http.SetEventPump(nullptr);
    std::vector<Sent> sent;
    for (const RecordedRequest &r : server.Requests()) {
        Sent s{r.method, r.target, r.body, {}};
        for (const RecordedPart &p : r.parts)
            s.parts.push_back(p.name + "|" + p.filename + "|" + p.contentType + "|" + p.content);
        sent.push_back(std::move(s));
    }
    return sent;
}

long long SiteNamed(long long tid, const std::string &name) {
    dm->qryL.Open("select wid from wsit where tid=? and nam=?", {tid, name});
    const long long wid = dm->qryL.Eof() ? 0 : dm->qryL.Int(0);
    dm->qryL.Close();
    return wid;
}

// Every row of the tables a website is made of, to see that nothing changed.
std::vector<long long> RowCounts() {
    std::vector<long long> counts;
    for (const char *table : {"wsit", "urls", "nves", "opts", "urlchecks", "urlforms", "nvmeta",
                              "logs", "itms", "tmps"})
        counts.push_back(Count((std::string("select count(*) from ") + table).c_str()));
    return counts;
}

enum class FileCommand { Export, Import };

// Runs "Export Websites..." or "Import Websites..." with the templet "Ads" chosen and path
// as the file the user picks.
void RunSitesFile(TfrmMain &frm, FileCommand command, const QString &path) {
    const bool save = command == FileCommand::Export;
    Choose(frm, "Ads");
    frm.askSitesFile = [save, path](bool saving) {
        EXPECT_EQ(saving, save);
        return path;
    };
    if (save)
        frm.miExportSitesClick();
    else
        frm.miImportSitesClick();
}

bool WriteFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class SitesFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MsgBoxTesting::Enable();
        MsgBoxTesting::TakeShown();
        server.Get(R"(/.*)", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("ok", "text/html");
        });
        server.Post(R"(/.*)", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("ok", "text/html");
        });
        server.Start();
    }

    QString FilePath(const char *name) const {
        return QString::fromStdString((folder.Path() / name).string());
    }

    TempFolder folder;
    TestServer server;
};

TEST_F(SitesFileTest, ExportThenImportIntoAnotherDatabaseSendsTheSameBytes) {
    const QString path = FilePath("websites.json");
    std::vector<Sent> sentA, sentB;
    QByteArray exported;
    {
        TestDatabase db;
        Data d = AddTemplets(false);
        AddSites(d, server);
        sentA = Submit(server, d.siteA, d);
        TfrmMain frm;
        RunSitesFile(frm, FileCommand::Export, path);
        EXPECT_TRUE(MsgBoxTesting::TakeShown().empty());
        EXPECT_EQ(frm.sbPanel3->text().left(16), "2 websites saved");
        exported = SitesToJson(LoadTempletSites(d.ads), "Ads", "Members");
    }
    EXPECT_TRUE(exported.contains(R"("guessed")"));
    ASSERT_EQ(sentA.size(), 3u);
    EXPECT_EQ(sentA[1].body.find("title=Mountain"), 0u) << sentA[1].body;
    ASSERT_EQ(sentA[2].parts.size(), 2u);

    TestDatabase db;
    Data d = AddTemplets(true);
    TfrmMain frm;
    RunSitesFile(frm, FileCommand::Import, path);
    EXPECT_TRUE(MsgBoxTesting::TakeShown().empty());
    EXPECT_EQ(Names(frm), QStringList({"Site A", "Site B"}));
    const long long siteA = SiteNamed(d.ads, "Site A");
    ASSERT_NE(siteA, 0);
    // Marks come along; the registration belongs to the account that made it.
    EXPECT_EQ(SiteTag(siteA), 1 | 4);
    EXPECT_EQ(SiteTag(SiteNamed(d.ads, "Site B")), 8);
    EXPECT_EQ(Count("select count(*) from logs"), 0);
    sentB = Submit(server, siteA, d);
    EXPECT_EQ(sentB, sentA);
    // Everything that describes the websites reads back as it was written.
    EXPECT_EQ(SitesToJson(LoadTempletSites(d.ads), "Ads", "Members"), exported);
}

// A Browser website keeps its engine, and its elements their selectors and steps; a plain
// one is written as it always was, without an engine.
TEST(SitesFileFormat, BrowserWebsitesKeepTheirEngineSelectorsAndSteps) {
    SiteRecord browser, plain;
    browser.nam = "Script";
    browser.browser = true;
    TWUrl u;
    u.url = u.act = "http://host/ads/new";
    u.met = 2;
    u.tag = 1;
    TWElement open, title;
    open.nam = "#post";
    open.val = "Post an ad";
    open.flg = KindButton | FlagMask(kFlagStep) | FlagMask(kFlagSelector);
    title.nam = "#ad-title";
    title.flg = KindText | FlagMask(kFlagSelector);
    u.elements = {open, title};
    browser.urls = {u};
    plain.nam = "Plain";
    const QByteArray json = SitesToJson({browser, plain}, "Ads", "Members");
    EXPECT_EQ(json.count(R"("engine")"), 1);
    EXPECT_TRUE(json.contains(R"("engine": "browser")")) << json.toStdString();
    SitesFile file;
    QString error;
    ASSERT_TRUE(ParseSitesJson(json, &file, &error)) << error.toStdString();
    ASSERT_EQ(file.sites.size(), 2u);
    EXPECT_TRUE(file.sites[0].browser);
    EXPECT_FALSE(file.sites[1].browser);
    ASSERT_EQ(file.sites[0].urls.at(0).elements.size(), 2u);
    EXPECT_EQ(file.sites[0].urls[0].elements[0].flg, open.flg);
    EXPECT_EQ(file.sites[0].urls[0].elements[1].flg, title.flg);
    EXPECT_EQ(file.sites[0].urls[0].elements[1].nam, "#ad-title");
}

TEST_F(SitesFileTest, BindingsWhoseAttributeIsMissingAreListedAndStayUnresolved) {
    const QString path = FilePath("websites.json");
    {
        TestDatabase db;
        Data d = AddTemplets(false);
        AddSites(d, server);
        ASSERT_TRUE(WriteFile(path, SitesToJson(LoadTempletSites(d.ads), "Ads", "Members")));
    }
    TestDatabase db;
    const long long tid = AddTemplet("Ads");  // no user templet, no "Price" or "Body"
    Insert("insert into itms (tid,inam) values (?,?)", {tid, std::string("title")});
    TfrmMain frm;
    RunSitesFile(frm, FileCommand::Import, path);
    const auto shown = MsgBoxTesting::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].detail,
              "Site A: user -> User Name\nSite A: pass -> Password\nSite A: price -> Price\n"
              "Site A: body -> Body");
    EXPECT_TRUE(shown[0].text.contains("4 fields are bound to attributes"))
        << shown[0].text.toStdString();
    const long long siteA = SiteNamed(tid, "Site A");
    ASSERT_NE(siteA, 0);
    // "title" differs in letter case only, so it binds; a missing one keeps its pre-defined
    // mark without an attribute, so that a run fails naming it instead of sending nothing.
    EXPECT_EQ(Count("select count(*) from nves where nam in ('title','q') and iid=?",
                    {AttrId(tid, "title")}),
              2);
    EXPECT_EQ(Count("select count(*) from nves where nam='price' and iid=0 and flg&32"), 1);
    SiteOutcome out;
    EXPECT_EQ(RunSiteUrls(nullptr, 0, siteA, FormSubmit, &out), 2);
    EXPECT_NE(out.reason.find("price"), std::string::npos) << out.reason;
}

TEST_F(SitesFileTest, NoPasswordOrPathOfThisComputerLeavesOrEntersByAFile) {
    const QString path = FilePath("websites.json");
    {
        TestDatabase db;
        const long long tid = AddTemplet("Ads");
        const long long wid = AddSite(tid, "Site A");
        const long long post = AddUrl(wid, FormSubmit, server.Url("/post"), 2, 0);
        AddElement(post, "pw", "s3cret", 5);              // a typed password
        AddElement(post, "photo", "/home/me/a.jpg", 12);  // an upload from this computer
        AddElement(post, "note", "kept", 1);
        const QByteArray json = SitesToJson(LoadTempletSites(tid), "Ads", "");
        EXPECT_FALSE(json.contains("s3cret"));
        EXPECT_FALSE(json.contains("a.jpg"));
        EXPECT_TRUE(json.contains("kept"));
    }
    // A file written elsewhere that names a file to upload: the path is not taken.
    ASSERT_TRUE(WriteFile(path, R"({"format":"quillmate-websites","version":1,"websites":[
        {"name":"Site A","urls":[{"type":"submit","method":"post","page":"http://h/p",
        "action":"http://h/p","elements":[{"name":"photo","kind":"File","value":"/etc/passwd"},
        {"name":"note","kind":"Text","value":"kept"}]}]}]})"));
    TestDatabase db;
    AddTemplet("Ads");
    TfrmMain frm;
    RunSitesFile(frm, FileCommand::Import, path);
    const auto shown = MsgBoxTesting::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].detail, "Site A: photo");
    EXPECT_TRUE(shown[0].text.contains("choose a file")) << shown[0].text.toStdString();
    EXPECT_EQ(Count("select count(*) from nves where nam='photo' and val=''"), 1);
    EXPECT_EQ(Count("select count(*) from nves where nam='note' and val='kept'"), 1);
}

TEST_F(SitesFileTest, BadFilesChangeNothing) {
    struct Case {
        const char *json;
        const char *error;  // a part of the message
    };
    const Case cases[] = {
        {"not json", "not JSON"},
        {R"([1,2])", "not a websites file"},
        {R"({"format":"other","version":1,"websites":[]})", "not a websites file"},
        {R"({"format":"quillmate-websites","version":2,"websites":[]})", "format version 2"},
        {R"({"format":"quillmate-websites","version":"1","websites":[]})", "version"},
        {R"({"format":"quillmate-websites","version":1})", "websites: missing."},
        {R"({"format":"quillmate-websites","version":1,"websites":[{"urls":[]}]})",
         "websites[0].name: missing."},
        {R"({"format":"quillmate-websites","version":1,"websites":[{"name":"","urls":[]}]})",
         "websites[0].name: a website needs a name."},
        {R"({"format":"quillmate-websites","version":1,"websites":[{"name":"a",
          "engine":"chrome","urls":[]}]})",
         "websites[0].engine: \"chrome\" is not one of"},
        {R"({"format":"quillmate-websites","version":1,"websites":[{"name":"a","urls":[
          {"type":"submit","method":"put","elements":[]}]}]})",
         "websites[0].urls[0].method: \"put\" is not one of"},
        {R"({"format":"quillmate-websites","version":1,"websites":[{"name":"a","urls":[
          {"type":"submit","method":"post","elements":[{"name":"x","kind":"Txt"}]}]}]})",
         "websites[0].urls[0].elements[0].kind"},
        {R"({"format":"quillmate-websites","version":1,"websites":[{"name":"a","urls":[
          {"type":"submit","method":"post","elements":[{"name":"x","kind":"Text",
          "attribute":"Title"}]}]}]})",
         "elements[0].attribute: only an element with the flag"},
        {R"({"format":"quillmate-websites","version":1,"websites":[{"name":"a","urls":[
          {"type":"submit","method":"post","elements":[{"name":{"base64":"%%%"},
          "kind":"Text"}]}]}]})",
         "elements[0].name: the base64 text is not valid."},
        {R"({"format":"quillmate-websites","version":1,"websites":[{"name":"a","marks":["vip"],
          "urls":[]}]})",
         "websites[0].marks[0]: \"vip\" is not a known name."},
    };
    for (const Case &c : cases) {
        SitesFile parsed;
        parsed.templet = "kept";
        QString error;
        EXPECT_FALSE(ParseSitesJson(c.json, &parsed, &error)) << c.json;
        EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
        EXPECT_EQ(parsed.templet, "kept");
    }

    // Through the window: a bad file after a good website in it is refused as a whole.
    TestDatabase db;
    Data d = AddTemplets(false);
    AddSites(d, server);
    const QString path = FilePath("bad.json");
    ASSERT_TRUE(WriteFile(path, R"({"format":"quillmate-websites","version":1,"websites":[
            {"name":"good","urls":[]},{"name":"bad","urls":[{"type":"login"}]}]})"));
    const std::vector<long long> before = RowCounts();
    TfrmMain frm;
    RunSitesFile(frm, FileCommand::Import, path);
    const auto shown = MsgBoxTesting::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "The websites file could not be read; nothing was changed.");
    EXPECT_EQ(shown[0].cause, "websites[1].urls[0].method: missing.");
    EXPECT_EQ(RowCounts(), before);
    EXPECT_EQ(Names(frm), QStringList({"Site A", "Site B"}));

    // A database error halfway through undoes the websites stored before it.
    std::vector<SiteRecord> sites = LoadTempletSites(d.ads);
    sites[1].urls[0].elements[0].nam = "boom";
    dm->qryM.Exec(
        "create trigger refuse before insert on nves when new.nam='boom' "
        "begin select raise(abort,'refused'); end");
    EXPECT_ANY_THROW(ImportSites(d.ads, sites));
    EXPECT_EQ(RowCounts(), before);
}

// A file whose websites the templet already holds by name asks first: Cancel changes
// nothing, Yes adds only the websites not there yet, No adds them all again.
TEST_F(SitesFileTest, WebsitesAlreadyThereAreAddedAgainOnlyWhenTheUserSaysSo) {
    const QString path = FilePath("websites.json");
    TestDatabase db;
    Data d = AddTemplets(false);
    AddSites(d, server);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SitesToJson(LoadTempletSites(d.ads), "Ads", "Members"));
    file.close();
    DeleteWebsite(d.siteB);
    TfrmMain frm;
    Choose(frm, "Ads");
    frm.askSitesFile = [&](bool) { return path; };
    struct Step {
        QMessageBox::StandardButton answer;
        QString asked;
        QStringList names;
    };
    const QString one = "1 website of the file is already in this templet: Site A.\n";
    const QString two = "2 websites of the file are already in this templet: Site A, Site B.\n";
    const Step steps[] = {
        {QMessageBox::Cancel, one, {"Site A"}},
        {QMessageBox::Yes, one, {"Site A", "Site B"}},
        {QMessageBox::No, two, {"Site A", "Site B", "Site A", "Site B"}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.answer);
        MsgBoxTesting::QueueAnswer(step.answer);
        frm.miImportSitesClick();
        const auto shown = MsgBoxTesting::TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, "Confirm");
        EXPECT_TRUE(shown[0].text.startsWith(step.asked)) << shown[0].text.toStdString();
        EXPECT_EQ(Names(frm), step.names);
        EXPECT_EQ(Count("select count(*) from wsit where tid=?", {d.ads}), step.names.size());
    }
}

TEST_F(SitesFileTest, DuplicateCopiesEverythingUnderTheNewName) {
    TestDatabase db;
    Data d = AddTemplets(false);
    AddSites(d, server);
    TfrmMain frm;
    Choose(frm, "Bike");
    // Nothing chosen: the user is told.
    frm.lvSites->clearSelection();
    frm.miDupSiteClick();
    EXPECT_EQ(MsgBoxTesting::TakeShown().size(), 1u);

    SelectRow(frm, d.siteA);
    const std::vector<long long> before = RowCounts();
    OnNextDialog<TfrmTextInput>([](TfrmTextInput &dlg) {
        EXPECT_EQ(dlg.edtTxt->text(), "Site A (copy)");
        dlg.btnCancel->click();
    });
    frm.miDupSiteClick();
    EXPECT_EQ(RowCounts(), before);

    OnNextDialog<TfrmTextInput>([](TfrmTextInput &dlg) {
        dlg.edtTxt->setText("Site C");
        dlg.btnOK->click();
    });
    frm.miDupSiteClick();
    EXPECT_EQ(Names(frm), QStringList({"Site A", "Site B", "Site C"}));
    const long long copy = SiteNamed(d.ads, "Site C");
    ASSERT_NE(copy, 0);
    EXPECT_EQ(frm.SelectedSite(), frm.FindSiteItem(copy));
    EXPECT_EQ(Cell(frm, copy, colNotes), "ByHand");
    EXPECT_EQ(Cell(frm, copy, colSubmission), "");
    // The copy is described exactly as the original, under its own name and without the
    // original's registration and log.
    std::optional<SiteRecord> original = LoadSiteRecord(d.siteA);
    const std::optional<SiteRecord> copied = LoadSiteRecord(copy);
    ASSERT_TRUE(original && copied);
    EXPECT_EQ(copied->nam, "Site C");
    EXPECT_EQ(copied->tag, 1 | 4);
    original->nam = copied->nam;
    original->tag = copied->tag;
    EXPECT_EQ(SitesToJson({*copied}, "", ""), SitesToJson({*original}, "", ""));
    EXPECT_EQ(Count("select count(*) from logs where wid=?", {copy}), 0);
    EXPECT_EQ(Submit(server, copy, d), Submit(server, d.siteA, d));
}

}  // namespace
