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
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <utility>

#include "app/bytetext.h"
#include "app/msgbox.h"
#include "app/offthread.h"
#include "app/udm.h"
#include "app/upublic.h"
#include "bind/remembered.h"
#include "browser/learnpage.h"
#include "browser/liveform.h"
#include "engine/siteurls.h"
#include "extract/formscan.h"
#include "learn/guess.h"
#include "learn/learnform.h"
#include "net/httpclient.h"
#include "records/rememberedstore.h"
#include "records/sitestore.h"
#include "ui/common/usel.h"
#include "ui/site/usite.h"

namespace {

const char *const kStarted = "Start Extrating...";
const char *const kStopped = "Extraction Completed!";
const char *const kRead = "Extract completed.";
const char *const kScanning = "Reading the page's forms...";
const char *const kBrowsing = "Reading the page in a browser...";

// A login URL failed while logging in before the fetch.
class LoginFailed : public std::runtime_error {
  public:
    explicit LoginFailed(const std::string &reason)
        : std::runtime_error("A login URL of the website failed" +
                             (reason.empty() ? std::string(".") : ": " + reason)) {}
};

// Marks the dialog as fetching for as long as the login, the fetch and the page's scan run,
// also when they throw.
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
// The focus goes back where it was: a disabled control hands it on to the next one, which
// may be "Close", where Enter would end the dialog.
class EditingLock {
  public:
    explicit EditingLock(const std::vector<QWidget *> &widgets) {
        if (!widgets.empty())
            focus_ = widgets.front()->window()->focusWidget();
        for (QWidget *w : widgets) {
            saved_.emplace_back(w, w->isEnabled());
            w->setEnabled(false);
        }
    }
    ~EditingLock() {
        for (const auto &[w, on] : saved_)
            w->setEnabled(on);
        if (focus_ && focus_->isEnabled())
            focus_->setFocus();
    }
    EditingLock(const EditingLock &) = delete;
    EditingLock &operator=(const EditingLock &) = delete;

  private:
    std::vector<std::pair<QWidget *, bool>> saved_;
    QPointer<QWidget> focus_;
};

}  // namespace

void TfrmSite::NeedLogin(UrlItem *row) {
    // A stored login URL is what a login run sends; learning the login page itself needs
    // none.
    bool loginUrls = false;
    bool isLoginPage = row->url.tag == UserLogin;
    for (int i = 0; i < UrlRowCount(); ++i) {
        const TWUrl &u = UrlRow(i)->url;
        if (UrlRow(i) == row || u.tag != UserLogin || u.uid <= 0)
            continue;
        loginUrls = true;
        isLoginPage = isLoginPage || u.url == row->url.url;
    }
    if (!loginUrls || isLoginPage)
        return;
    if (MsgBox(this, "Need login before access this URL?", "Confirm", QMessageBox::Question,
               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // The login's cookies stay in the website's session for the fetch that follows.
    SiteOutcome outcome;
    if (RunSiteUrls(this, FUid, FSiteID, UserLogin, &outcome) != 1)
        throw LoginFailed(outcome.reason);
}

void TfrmSite::btnGetElementClick() {
    // A press while the page is on its way (the window events keep running) starts nothing.
    if (FFetching)
        return;
    UrlItem *row = SelectedUrl();
    if (!row)
        return;
    GetElement(row);
    // The editing controls are back as they were: the guesses' buttons follow the list again.
    UpdateGuesses();
    if (FCloseAsked) {
        const int result = *FCloseAsked;
        FCloseAsked.reset();
        done(result);
    }
}

bool TfrmSite::StillSelected(UrlItem *row, const TWUrl &was) const {
    // The pointer is only compared until it is known to be the selected row, so a row
    // deleted meanwhile is never touched.
    return SelectedUrl() == row && row->url.uid == was.uid && row->url.url == was.url;
}

void TfrmSite::GetElement(UrlItem *row) {
    const TWUrl was = row->url;
    const std::string &pageUrl = was.url;
    lblNote->setText(kStarted);

    const std::vector<QWidget *> editing{
        edtName,     cbTemplet,        cbEngine,       lvForms, lvNvs,         btnCreate,
        btnAddForm,  btnDelForm,       btnUp,          btnDown, btnGetElement, btnDelElement,
        btnSaveForm, btnAcceptGuesses, btnClearGuesses};
    std::vector<PageForm> forms;
    if (IsBrowser()) {
        // The page's scripts run: the form is read from the document they leave.
        BrowserLearned learned;
        {
            const FetchingScope fetching(FFetching);
            const EditingLock lock(editing);
            lblNote->setText(kBrowsing);
            learned = LearnInBrowserNow(pageUrl, dm->net.Settings().limits);
        }
        if (FCloseAsked)
            return;
        if (!learned.error.empty()) {
            const QString cause = DecodeText(learned.error);
            MsgBoxWithCause(this, "Times out, please check the URL\nwait minutes and try again.",
                            cause, "Error", QMessageBox::Warning, QMessageBox::Ok, cause);
            lblNote->setText(kStopped);
            return;
        }
        forms = std::move(learned.forms);
    } else if (!FetchPlain(row, was, editing, forms)) {
        return;
    }
    if (!StillSelected(row, was)) {
        lblNote->setText(kStopped);
        return;
    }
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

    const LearnedForm learned = LearnForm(*form);
    std::vector<TWElement> elements = learned.elements;
    std::vector<bool> open(elements.size(), true);
    if (ElementRowCount() > 0) {
        // A list that is there already holds the user's work: ask, and keep what was set.
        std::vector<TWElement> before;
        for (int i = 0; i < ElementRowCount(); ++i)
            before.push_back(ElementRow(i)->element);
        Relearned relearned = KeepUserSettings(before, std::move(elements));
        if (MsgBox(this, DecodeText(RelearnQuestion(relearned)), "Confirm", QMessageBox::Question,
                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
            lblNote->setText(kStopped);
            return;
        }
        elements = std::move(relearned.elements);
        for (std::size_t i = 0; i < open.size() && i < relearned.usersOwn.size(); ++i)
            open[i] = !relearned.usersOwn[i];
    }
    const std::vector<Guess> guesses = GuessFor(row, *form, elements, open);
    const bool hadElements = ElementRowCount() > 0;
    TakeFormTarget(row->url, learned);
    UpdateUrlRow(row);
    ClearElements();
    // Pre-defined values show the attribute's name, as a list loaded from the database does.
    for (const TWElement &e : elements)
        AddElementRow(e, GetBit(e.flg, 6) ? AttributeName(e.iid) : std::string());
    for (const Guess &g : guesses) {
        if (ElementItem *r = ElementRow(static_cast<int>(g.element))) {
            r->guess = g;
            ShowElementNotes(r);
            ShowGuessTip(r);
        }
    }
    const TWUrl &now = row->url;
    if (!elements.empty() || hadElements || now.act != was.act || now.met != was.met ||
        now.enctype != was.enctype || now.charset != was.charset)
        row->url.changed = true;
    lblNote->setText(kRead);
}

std::vector<Guess> TfrmSite::GuessFor(const UrlItem *row, const PageForm &form,
                                      std::vector<TWElement> &elements,
                                      const std::vector<bool> &open) {
    long long tid = 0;
    switch (GuessTempletFor(row->url.tag, form)) {
        case GuessedTemplet::Product:
            tid = FTid;
            break;
        case GuessedTemplet::User:
            tid = FUtid;
            break;
        case GuessedTemplet::None:
            return {};
    }
    const std::vector<TempletAttribute> attributes = TempletAttributes(tid);
    if (attributes.empty())
        return {};
    const RememberedBindings remembered = LoadRememberedBindings();
    return GuessBindings(elements, FactsOf(form), attributes, open, &remembered);
}

bool TfrmSite::FetchPlain(UrlItem *row, const TWUrl &was, const std::vector<QWidget *> &editing,
                          std::vector<PageForm> &forms) {
    const std::string &pageUrl = was.url;
    // The website's own session: the login's cookies are there for the fetch that follows.
    const std::unique_ptr<HttpClient> client = dm->http.ForSession(SiteSession(FSiteID));
    HttpClient &http = *client;
    http.SetContentType("text/html");

    HttpResponse page;
    try {
        const FetchingScope fetching(FFetching);
        const EditingLock lock(editing);
        NeedLogin(row);
        if (FCloseAsked)
            return false;
        HttpRequest request;
        request.url = pageUrl;
        request.contentType = http.ContentType();
        request.maxBytes = HttpClient::kMaxPageBytes;
        page = http.Send(std::move(request));
        if (!page.ok)
            throw HttpError(page.error, page.status);
    } catch (const std::exception &e) {
        // Closed by the user meanwhile: there is nobody left to tell.
        if (FCloseAsked)
            return false;
        // The cause is the box's second line; the whole text is behind "Show Details...".
        const QString cause = DecodeText(e.what());
        MsgBoxWithCause(this, "Times out, please check the URL\nwait minutes and try again.", cause,
                        "Error", QMessageBox::Warning, QMessageBox::Ok, cause);
        lblNote->setText(kStopped);
        return false;
    }
    if (FCloseAsked)
        return false;

    // Relative addresses are read against where the page came from after redirects. A page
    // may be large: it is read on a thread of its own while the window goes on, with the
    // same locks as the fetch.
    const std::string finalUrl = page.finalUrl.empty() ? pageUrl : page.finalUrl;
    PageScan scan;
    {
        const FetchingScope fetching(FFetching);
        const EditingLock lock(editing);
        lblNote->setText(kScanning);
        scan = RunOffWindowThread(
            [&page, &finalUrl] { return ScanPage(page.body, finalUrl, page.contentType); });
    }
    if (FCloseAsked)
        return false;
    // The user may have chosen, edited or deleted URL rows while the page was on its way;
    // the page then belongs to no row that is shown.
    if (!StillSelected(row, was)) {
        lblNote->setText(kStopped);
        return false;
    }
    forms = std::move(scan.forms);
    if (!HasUsableForm(forms) && PageHasScripts(page.body))
        ProposeBrowser(pageUrl, editing, forms);
    return !FCloseAsked;
}

void TfrmSite::ProposeBrowser(const std::string &pageUrl, const std::vector<QWidget *> &editing,
                              std::vector<PageForm> &forms) {
    // A page whose form only its scripts show: the browser reads it, and a Browser website
    // is proposed when it finds one.
    BrowserLearned learned;
    {
        const FetchingScope fetching(FFetching);
        const EditingLock lock(editing);
        lblNote->setText(kBrowsing);
        learned = LearnInBrowserNow(pageUrl, dm->net.Settings().limits);
    }
    if (FCloseAsked || !learned.error.empty() || !HasUsableForm(learned.forms))
        return;
    if (MsgBox(this,
               "The page shows its form only when its JavaScript runs, so plain HTTP cannot "
               "send it.\nMake this a Browser website? Its pages are then read and sent in a "
               "browser.",
               "Confirm", QMessageBox::Question,
               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    SetBrowser(true);
    forms = std::move(learned.forms);
}
