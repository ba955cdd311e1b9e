// "Get Element": fills a URL row's element list from one form of the row's live page, after
// an optional login.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <initializer_list>
#include <utility>

#include "app/bytetext.h"
#include "app/msgbox.h"
#include "app/udm.h"
#include "app/upublic.h"
#include "engine/upublic.h"
#include "extract/formscan.h"
#include "ui/common/usel.h"
#include "ui/site/uformrows.h"
#include "ui/site/usite.h"

namespace {

const char *const kStarted = "Start Extrating...";
const char *const kStopped = "Extraction Completed!";
const char *const kRead = "Extract completed.";

// A login URL failed while logging in before the fetch.
class LoginFailed : public std::runtime_error {
  public:
    LoginFailed() : std::runtime_error("A login URL of the website failed.") {}
};

// Marks the dialog as fetching for as long as the login and the fetch run, also when they
// throw.
class FetchingScope {
  public:
    explicit FetchingScope(bool &flag) : flag_(flag) { flag_ = true; }
    ~FetchingScope() { flag_ = false; }
    FetchingScope(const FetchingScope &) = delete;
    FetchingScope &operator=(const FetchingScope &) = delete;

  private:
    bool &flag_;
};

// Disables the dialog's editing controls while the login and the fetch run, and gives each
// its former state back afterwards. The login runs the engine, which walks the website's URL
// list on the shared query objects: an edit or a save made meanwhile would run statements on
// those same objects under it.
class EditingLock {
  public:
    explicit EditingLock(std::initializer_list<QWidget *> widgets) {
        for (QWidget *w : widgets) {
            saved_.emplace_back(w, w->isEnabled());
            w->setEnabled(false);
        }
    }
    ~EditingLock() {
        for (const auto &[w, on] : saved_)
            w->setEnabled(on);
    }
    EditingLock(const EditingLock &) = delete;
    EditingLock &operator=(const EditingLock &) = delete;

  private:
    std::vector<std::pair<QWidget *, bool>> saved_;
};

}  // namespace

unsigned char TfrmSite::NeedLogin(TUrlItem *row) {
    const int pos = lvForms->indexOfTopLevelItem(row);
    bool regUserAbove = false;
    for (int i = 0; i < pos && !regUserAbove; ++i)
        regUserAbove = UrlRow(i)->url.tag == RegUser;
    if (!regUserAbove)
        return 1;
    if (MsgBox(this, "Need login before access this URL?", "Confirm", QMessageBox::Question,
               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return 1;
    if (GetBit(FSiteTag, 2)) {
        // The login's cookies stay in the client for the fetch that follows.
        if (RunSiteUrls(this, FUid, FSiteID, UserLogin) != 1)
            throw LoginFailed();
        return 1;
    }
    MsgBox(this, "To login, please register first.", "Note", QMessageBox::Information);
    return 2;
}

void TfrmSite::btnGetElementClick() {
    // A press while the page is on its way (the window events keep running) starts nothing.
    if (FFetching)
        return;
    TUrlItem *row = SelectedUrl();
    if (!row)
        return;
    GetElement(row);
    if (FCloseAsked) {
        const int result = *FCloseAsked;
        FCloseAsked.reset();
        done(result);
    }
}

bool TfrmSite::StillSelected(TUrlItem *row, const TWUrl &was) const {
    // The pointer is only compared until it is known to be the selected row, so a row
    // deleted meanwhile is never touched.
    return SelectedUrl() == row && row->url.uid == was.uid && row->url.url == was.url;
}

void TfrmSite::GetElement(TUrlItem *row) {
    const TWUrl was = row->url;
    const std::string &pageUrl = was.url;
    // The website's own session: the login's cookies are there for the fetch that follows.
    const std::unique_ptr<HttpClient> client = dm->http.ForSession(SiteSession(FSiteID));
    HttpClient &http = *client;
    http.SetContentType("text/html");
    http.SetBasicAuthentication(false);
    lblNote->setText(kStarted);

    std::string page;
    try {
        const FetchingScope fetching(FFetching);
        const EditingLock lock{edtName,   cbTemplet,     lvForms,       lvNvs,
                               btnCreate, btnAddForm,    btnDelForm,    btnUp,
                               btnDown,   btnGetElement, btnDelElement, btnSaveForm};
        if (NeedLogin(row) == 2) {
            lblNote->setText(kStopped);
            return;
        }
        if (FCloseAsked)
            return;
        page = http.Get(pageUrl, HttpClient::kMaxPageBytes);
    } catch (const std::exception &e) {
        // Closed by the user meanwhile: there is nobody left to tell.
        if (FCloseAsked)
            return;
        // The cause is the box's second line; the whole text is behind "Show Details...".
        const QString cause = DecodeText(e.what());
        MsgBoxWithCause(this, "Times out, please check the URL\nwait minutes and try again.", cause,
                        "Error", QMessageBox::Warning, QMessageBox::Ok, cause);
        lblNote->setText(kStopped);
        return;
    }
    if (FCloseAsked)
        return;
    // The user may have chosen, edited or deleted URL rows while the page was on its way;
    // the page then belongs to no row that is shown.
    if (!StillSelected(row, was)) {
        lblNote->setText(kStopped);
        return;
    }
    ClearElements();

    const std::vector<PageForm> forms = ListForms(page, pageUrl);
    const PageForm *form = nullptr;
    if (forms.size() == 1) {
        form = &forms.front();
    } else if (forms.size() > 1) {
        TfrmSel sel(this);
        sel.SetNote("Please select a web form:");
        for (std::size_t i = 0; i < forms.size(); ++i)
            sel.AddItem(forms[i].ListText(), static_cast<int>(i));
        // The entry's number, not its text, names the form: two forms may read the same.
        if (sel.exec() == QDialog::Accepted && sel.Idx() >= 0)
            form = &forms.at(static_cast<std::size_t>(sel.IdxN()));
    }
    if (!form) {
        lblNote->setText(kStopped);
        return;
    }

    TakeFormTarget(row->url, TargetOf(*form));
    UpdateUrlRow(row);
    const std::vector<TWElement> elements = ExtractedElements(form->elements);
    AddElementRows(elements);
    if (!elements.empty())
        row->url.changed = true;
    lblNote->setText(kRead);
}
