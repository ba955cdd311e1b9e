#include "ui/site/usite.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "app/application.h"
#include "app/dialogbuttons.h"
#include "app/elementflags.h"
#include "app/help.h"
#include "app/msgbox.h"
#include "app/udm.h"
#include "app/upublic.h"
#include "bind/bindingproposal.h"
#include "bind/remembered.h"
#include "extract/formscan.h"
#include "records/elementnotes.h"
#include "records/rememberedstore.h"
#include "records/sitestore.h"
#include "store/siteengine.h"
#include "ui/common/rowkey.h"
#include "ui/common/windowsize.h"
#include "ui/site/uinput.h"
#include "ui/site/uurl.h"

namespace {
const char *const kNote = "Add/Modify a website. Double click to modify.";
const char *const kCreateFirst = "Please create a website first!";
const char *const kDefaultName = "WebSite Name";
// Each templet entry of cbTemplet carries its three keys under these roles; the heading at
// position 0 has none, which is why searches start at 1.
constexpr int kTidRole = Qt::UserRole;
constexpr int kUtidRole = Qt::UserRole + 1;
constexpr int kUidRole = Qt::UserRole + 2;

QString Shown(const std::string &bytes) {
    return DecodeText(bytes);
}

// Report-style list: whole rows, read-only, selection visible without the focus.
QTreeWidget *NewList(QWidget *parent, const char *name, const QStringList &columns,
                     QAbstractItemView::SelectionMode mode) {
    auto *list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(mode);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setHeaderLabels(columns);
    // A click on a heading must not sort: the order of the rows has a meaning of its own, the
    // website's order for URLs and the sending order for elements.
    list->header()->setSectionsClickable(false);
    QPalette pal = list->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight,
                 pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    list->setPalette(pal);
    return list;
}

QPushButton *NewButton(QWidget *parent, const char *name, const QString &caption) {
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the name
    // field would then press one of them.
    b->setAutoDefault(false);
    return b;
}
}  // namespace

bool UrlItem::operator<(const QTreeWidgetItem &other) const {
    const TWUrl &o = static_cast<const UrlItem &>(other).url;
    if (url.onu != o.onu)
        return url.onu < o.onu;
    const auto key = [](long long uid) {
        return uid > 0 ? uid : std::numeric_limits<long long>::max();
    };
    return key(url.uid) < key(o.uid);
}

// The widgets must exist before FormCreate runs, since it fills cbTemplet.
TfrmSite::TfrmSite(QWidget *owner) : QDialog(owner), FKindNames(KindNames()) {
    setObjectName("frmSite");
    setWindowTitle("WebSite");
    BuildLayout();
    FormCreate();
}

TfrmSite::~TfrmSite() = default;

void TfrmSite::BuildLayout() {
    lblNote = new QLabel(kNote, this);
    lblNote->setObjectName("lblNote");
    edtName = new QLineEdit(this);
    edtName->setObjectName("edtName");
    edtName->setText(name_.Set(kDefaultName));
    edtName->installEventFilter(this);
    cbTemplet = new QComboBox(this);
    cbTemplet->setObjectName("cbTemplet");
    cbTemplet->addItem("--- Templet Lists ---");
    cbTemplet->setMinimumWidth(180);
    btnCreate = NewButton(this, "btnCreate", "Create");
    cbEngine = new QComboBox(this);
    cbEngine->setObjectName("cbEngine");
    cbEngine->addItem(PageEngineName(PageEngine::Plain));
    cbEngine->addItem(PageEngineName(PageEngine::Browser));
    cbEngine->setToolTip(
        "Plain HTTP sends the forms as requests, fast. Browser opens the pages in a browser "
        "that runs their JavaScript, for forms that scripts build or send; slower, and some "
        "70 MB of memory or more per page.");

    lvForms = NewList(this, "lvForms", {"WebForm URL", "Action", "Notes"},
                      QAbstractItemView::SingleSelection);
    // Addresses of one site differ at their end: a long one keeps its start and its end.
    lvForms->setTextElideMode(Qt::ElideMiddle);
    lvForms->setColumnWidth(colUrl, 260);
    lvForms->setColumnWidth(colAction, 260);
    lvNvs = NewList(this, "lvNvs", {"WebForm Element Name", "Value", "Notes"},
                    QAbstractItemView::ExtendedSelection);
    lvNvs->setColumnWidth(colElementName, 200);
    lvNvs->setColumnWidth(colValue, 200);

    btnAddForm = NewButton(this, "btnAddForm", "Add Form");
    // A URL belongs to a stored website: the button waits for "Create".
    btnAddForm->setEnabled(false);
    btnAddForm->setToolTip(kCreateFirst);
    btnDelForm = NewButton(this, "btnDelForm", "Delete Form");
    btnUp = NewButton(this, "btnUp", {});
    btnUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    btnUp->setToolTip("Move the selected URL up");
    btnUp->setAccessibleName("Move URL up");
    btnDown = NewButton(this, "btnDown", {});
    btnDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    btnDown->setToolTip("Move the selected URL down");
    btnDown->setAccessibleName("Move URL down");
    btnGetElement = NewButton(this, "btnGetElement", "Get Element");
    btnDelElement = NewButton(this, "btnDelElement", "Del Element");
    btnSaveForm = NewButton(this, "btnSaveForm", "Save Form");
    btnAcceptGuesses = NewButton(this, "btnAcceptGuesses", "Accept Guesses");
    btnAcceptGuesses->setToolTip("Keep every binding marked Guessed as your own");
    btnClearGuesses = NewButton(this, "btnClearGuesses", "Clear Guesses");
    btnClearGuesses->setToolTip("Remove every binding still marked Guessed");
    btnAcceptProposals = NewButton(this, "btnAcceptProposals", "Accept Proposals");
    btnAcceptProposals->setToolTip(
        "Bind the proposals the program is unsure of (Unsure in Notes) as your own: those of "
        "the selected elements, or all of them");
    btnForgetBindings = NewButton(this, "btnForgetBindings", "Clear Remembered Bindings");
    btnForgetBindings->setToolTip(
        "Forget the bindings you made by hand, which proposals on every website follow");
    lblGuesses = new QLabel(this);
    lblGuesses->setObjectName("lblGuesses");
    lblGuesses->setWordWrap(true);
    btnClose = NewButton(this, "btnClose", "Close");
    btnHelp = NewButton(this, "btnHelp", "Help");

    auto *site = new QHBoxLayout;
    site->addWidget(edtName, 1);
    site->addWidget(cbTemplet);
    site->addWidget(cbEngine);
    site->addWidget(btnCreate);

    auto *formButtons = new QVBoxLayout;
    formButtons->addWidget(btnAddForm);
    formButtons->addWidget(btnDelForm);
    auto *arrows = new QHBoxLayout;
    arrows->addWidget(btnUp);
    arrows->addWidget(btnDown);
    formButtons->addLayout(arrows);
    formButtons->addStretch();

    auto *elementButtons = new QVBoxLayout;
    elementButtons->addWidget(btnGetElement);
    elementButtons->addWidget(btnDelElement);
    elementButtons->addWidget(btnSaveForm);
    elementButtons->addSpacing(8);
    elementButtons->addWidget(btnAcceptGuesses);
    elementButtons->addWidget(btnClearGuesses);
    elementButtons->addWidget(btnAcceptProposals);
    elementButtons->addWidget(btnForgetBindings);
    elementButtons->addStretch();
    elementButtons->addWidget(btnHelp);
    elementButtons->addWidget(btnClose);

    auto *grid = new QGridLayout;
    grid->addWidget(lvForms, 0, 0);
    grid->addLayout(formButtons, 0, 1);
    grid->addWidget(lvNvs, 1, 0);
    grid->addLayout(elementButtons, 1, 1);
    grid->addWidget(lblGuesses, 2, 0);
    // The lists take what the dialog grows by.
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(0, 2);
    grid->setRowStretch(1, 3);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblNote);
    layout->addLayout(site);
    layout->addLayout(grid, 1);
    setSizeGripEnabled(true);
    ResizeToScreen(this, QSize(900, 600));
    AddHelpKey(this, [this] { btnHelpClick(); });
    // Tab goes from each list to the buttons that act on it.
    SetTabChain({edtName, cbTemplet, cbEngine, btnCreate, lvForms, btnAddForm, btnDelForm, btnUp,
                 btnDown, lvNvs, btnGetElement, btnDelElement, btnSaveForm, btnAcceptGuesses,
                 btnClearGuesses, btnAcceptProposals, btnForgetBindings, btnHelp, btnClose});
    UpdateGuesses();
    // A new website starts with its name.
    edtName->setFocus();

    connect(btnCreate, &QPushButton::clicked, this, &TfrmSite::btnCreateClick);
    connect(cbEngine, &QComboBox::currentIndexChanged, this, &TfrmSite::cbEngineChange);
    connect(btnAddForm, &QPushButton::clicked, this, &TfrmSite::btnAddFormClick);
    connect(btnDelForm, &QPushButton::clicked, this, &TfrmSite::btnDelFormClick);
    connect(btnUp, &QPushButton::clicked, this, &TfrmSite::btnUpClick);
    connect(btnDown, &QPushButton::clicked, this, &TfrmSite::btnDownClick);
    connect(btnGetElement, &QPushButton::clicked, this, &TfrmSite::btnGetElementClick);
    connect(btnDelElement, &QPushButton::clicked, this, &TfrmSite::btnDelElementClick);
    connect(btnSaveForm, &QPushButton::clicked, this, &TfrmSite::btnSaveFormClick);
    connect(btnAcceptGuesses, &QPushButton::clicked, this, &TfrmSite::btnAcceptGuessesClick);
    connect(btnClearGuesses, &QPushButton::clicked, this, &TfrmSite::btnClearGuessesClick);
    connect(btnAcceptProposals, &QPushButton::clicked, this, &TfrmSite::btnAcceptProposalsClick);
    connect(btnForgetBindings, &QPushButton::clicked, this, &TfrmSite::btnForgetBindingsClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmSite::btnHelpClick);
    connect(lvForms, &QTreeWidget::itemDoubleClicked, this, [this] { lvFormsDblClick(); });
    connect(lvForms, &QTreeWidget::itemSelectionChanged, this, &TfrmSite::UrlSelectionChanged);
    connect(lvNvs, &QTreeWidget::itemDoubleClicked, this, [this] { lvNvsDblClick(); });
    AddRowOpenKey(lvForms, [this] { lvFormsDblClick(); });
    AddRowOpenKey(lvNvs, [this] { lvNvsDblClick(); });
}

// Lists the templets with tag 1 below the heading. The numbers passed to Int and Str follow the
// column order of the select, so the two must change together. The query object is shared through
// dm, so it is closed as soon as the list is filled.
void TfrmSite::FormCreate() {
    Query &q = dm->qryM;
    for (q.Open("select tid,utid,uid,tnam from tmps where tag=1 order by tid"); !q.Eof();
         q.Next()) {
        cbTemplet->addItem(Shown(q.Str(3)));
        const int i = cbTemplet->count() - 1;
        cbTemplet->setItemData(i, QVariant::fromValue<qlonglong>(q.Int(0)), kTidRole);
        cbTemplet->setItemData(i, QVariant::fromValue<qlonglong>(q.Int(1)), kUtidRole);
        cbTemplet->setItemData(i, QVariant::fromValue<qlonglong>(q.Int(2)), kUidRole);
    }
    q.Close();
}

void TfrmSite::SetSiteID(long long wid) {
    FSiteID = wid;
    if (wid > 0) {
        cbTemplet->setEnabled(false);
        btnCreate->setText("Rename");
        btnAddForm->setEnabled(true);
        btnAddForm->setToolTip({});
        // A stored website is worked on through its URLs.
        lvForms->setFocus();
    }
    if (const auto site = LoadWebsite(wid)) {
        FTid = site->tid;
        FSiteTag = site->tag;
        SelectTemplet(FTid);
        edtName->setText(name_.Set(site->nam));
        FSiteName = site->nam;
        const QSignalBlocker quiet(cbEngine);
        cbEngine->setCurrentIndex(static_cast<int>(LoadSiteEngine(dm->qryM, wid)));
    }
    if (const auto user = LoadTempletUser(FTid)) {
        FUtid = user->utid;
        FUid = user->uid;
    }
    for (const TWUrl &u : LoadUrls(wid)) {
        auto *row = new UrlItem(u);
        lvForms->addTopLevelItem(row);
        UpdateUrlRow(row);
    }
    SortUrls();
}

// When no entry has this tid the selection stays as it is, so a website whose templet is gone
// shows the heading. SetSiteID still keeps the real key in FTid.
void TfrmSite::SelectTemplet(long long tid) {
    for (int i = 1; i < cbTemplet->count(); ++i) {
        if (cbTemplet->itemData(i, kTidRole).toLongLong() == tid) {
            cbTemplet->setCurrentIndex(i);
            return;
        }
    }
}

void TfrmSite::ResetNote() {
    lblNote->setText(kNote);
}

// Puts the focus on the first input that is still missing and returns false, so the caller can
// simply stop. Position 0 is the heading and -1 means no entry, hence the test for 0 or less.
bool TfrmSite::CheckSiteInput() {
    if (edtName->text().isEmpty()) {
        edtName->setFocus();
        return false;
    }
    // A stored website keeps its templet, also one that no longer exists.
    if (FSiteID == 0 && cbTemplet->currentIndex() <= 0) {
        cbTemplet->setFocus();
        return false;
    }
    return true;
}

void TfrmSite::btnCreateClick() {
    if (!CheckSiteInput())
        return;
    const std::string name = name_.Get(edtName->text());
    if (FSiteID == 0) {
        const int i = cbTemplet->currentIndex();
        const long long tid = cbTemplet->itemData(i, kTidRole).toLongLong();
        FSiteID = InsertWebsite(tid, name);
        if (IsBrowser())
            StoreSiteEngine(dm->qryM, FSiteID, PageEngine::Browser);
        FTid = tid;
        FUtid = cbTemplet->itemData(i, kUtidRole).toLongLong();
        FUid = cbTemplet->itemData(i, kUidRole).toLongLong();
        FSiteTag = 0;
        btnCreate->setText("Rename");
        cbTemplet->setEnabled(false);
        btnAddForm->setEnabled(true);
        btnAddForm->setToolTip({});
        ResetNote();
        // The next step is the website's first URL.
        btnAddForm->setFocus();
    } else {
        RenameWebsite(FSiteID, name);
    }
    FSiteName = name;
}

bool TfrmSite::IsBrowser() const {
    return cbEngine->currentIndex() == static_cast<int>(PageEngine::Browser);
}

void TfrmSite::SetBrowser(bool on) {
    cbEngine->setCurrentIndex(static_cast<int>(on ? PageEngine::Browser : PageEngine::Plain));
}

void TfrmSite::cbEngineChange() {
    if (FSiteID > 0)
        StoreSiteEngine(dm->qryM, FSiteID, IsBrowser() ? PageEngine::Browser : PageEngine::Plain);
}

UrlItem *TfrmSite::SelectedUrl() const {
    const auto selected = lvForms->selectedItems();
    return selected.isEmpty() ? nullptr : static_cast<UrlItem *>(selected.first());
}

UrlItem *TfrmSite::UrlRow(int pos) const {
    return static_cast<UrlItem *>(lvForms->topLevelItem(pos));
}

int TfrmSite::UrlRowCount() const {
    return lvForms->topLevelItemCount();
}

ElementItem *TfrmSite::ElementRow(int pos) const {
    return static_cast<ElementItem *>(lvNvs->topLevelItem(pos));
}

int TfrmSite::ElementRowCount() const {
    return lvNvs->topLevelItemCount();
}

void TfrmSite::UpdateUrlRow(UrlItem *row) {
    row->setText(colUrl, Shown(row->url.url));
    row->setText(colAction, Shown(row->url.act));
    // A cut address is shown whole in its tool tip.
    row->setToolTip(colUrl, row->text(colUrl));
    row->setToolTip(colAction, row->text(colAction));
    row->setText(colUrlNotes, Shown(UrlNotes(row->url)));
}

void TfrmSite::SortUrls() {
    lvForms->sortItems(colUrl, Qt::AscendingOrder);
}

void TfrmSite::ClearElements() {
    lvNvs->clear();
    UpdateGuesses();
}

ElementItem *TfrmSite::AddElementRow(const TWElement &element, const std::string &attrName) {
    auto *row = new ElementItem(element);
    lvNvs->addTopLevelItem(row);
    ShowElementRow(row, attrName);
    return row;
}

void TfrmSite::AddElementRows(const std::vector<TWElement> &elements) {
    for (const TWElement &e : elements)
        AddElementRow(e, {});
}

void TfrmSite::ShowElementRow(ElementItem *row, const std::string &attrName) {
    const TWElement &e = row->element;
    row->setText(colElementName, Shown(e.nam));
    if (GetBit(e.flg, 6))
        row->setText(colValue, attrName.empty() ? QString() : "[" + Shown(attrName) + "]");
    else if (IsSecretValue(e))
        row->setText(colValue, Shown(MaskedValue()));
    else
        row->setText(colValue, Shown(e.val));
    ShowElementNotes(row);
    ShowGuessTip(row);
}

void TfrmSite::ShowElementNotes(ElementItem *row) {
    const TWElement &e = row->element;
    std::string notes = ElementNotes(e);
    // A proposal too unsure to apply shows with its confidence.
    if (row->guess && row->guess->Offered() && !GetBit(e.flg, kFlagPreDefined))
        notes += ", Unsure: " + row->guess->attrName + "?";
    row->setText(colElementNotes, Shown(notes));
}

void TfrmSite::ShowGuessTip(ElementItem *row) {
    const QString tip = row->guess ? Shown(GuessTip(*row->guess)) : QString();
    for (int c = colElementName; c <= colElementNotes; ++c)
        row->setToolTip(c, tip);
}

void TfrmSite::UpdateGuesses() {
    int guessed = 0;
    std::vector<Guess> offered;
    for (int i = 0; i < ElementRowCount(); ++i) {
        const ElementItem *row = ElementRow(i);
        if (IsGuessed(row->element))
            ++guessed;
        if (row->guess && !row->guess->applied)
            offered.push_back(*row->guess);
    }
    lblGuesses->setText(Shown(GuessesNote(guessed, offered)));
    // A pressed button that turns itself off would hand the focus on to "Close", where Enter
    // ends the dialog: the elements it worked on take it instead.
    const QWidget *focus = focusWidget();
    if (guessed == 0 && (focus == btnAcceptGuesses || focus == btnClearGuesses))
        lvNvs->setFocus();
    btnAcceptGuesses->setEnabled(guessed > 0);
    btnClearGuesses->setEnabled(guessed > 0);
    const bool offers =
        std::any_of(offered.begin(), offered.end(), [](const Guess &g) { return g.Offered(); });
    if (!offers && focus == btnAcceptProposals)
        lvNvs->setFocus();
    btnAcceptProposals->setEnabled(offers);
}

void TfrmSite::btnAcceptProposalsClick() {
    UrlItem *urlRow = SelectedUrl();
    if (!urlRow)
        return;
    std::vector<ElementItem *> rows;
    for (int i = 0; i < ElementRowCount(); ++i) {
        ElementItem *row = ElementRow(i);
        if (row->isSelected() && row->guess && row->guess->Offered())
            rows.push_back(row);
    }
    if (rows.empty()) {
        for (int i = 0; i < ElementRowCount(); ++i) {
            ElementItem *row = ElementRow(i);
            if (row->guess && row->guess->Offered())
                rows.push_back(row);
        }
    }
    for (ElementItem *row : rows) {
        const Guess guess = *row->guess;
        AcceptOffer(row->element, guess);
        // Accepting a proposal is binding the field by hand.
        RememberBinding(KeysOf(FactsOfElement(row->element)), guess.attrName);
        row->guess.reset();
        ShowElementRow(row, guess.attrName);
    }
    if (!rows.empty())
        urlRow->url.changed = true;
    UpdateGuesses();
}

void TfrmSite::btnForgetBindingsClick() {
    const long long n = RememberedBindingCount();
    if (n == 0) {
        MsgBox(this, "No binding made by hand is remembered.", "Note", QMessageBox::Information);
        return;
    }
    const QString question =
        n == 1 ? QString(
                     "Forget the binding you made by hand? Proposals on every website no "
                     "longer follow it.")
               : QString(
                     "Forget the %1 bindings you made by hand? Proposals on every website "
                     "no longer follow them.")
                     .arg(n);
    if (MsgBox(this, question, "Confirm", QMessageBox::Question,
               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    ClearRememberedBindings();
}

void TfrmSite::SettleGuesses(UrlItem *urlRow) {
    std::vector<const TWElement *> elements;
    for (int i = 0; i < ElementRowCount(); ++i)
        elements.push_back(&ElementRow(i)->element);
    const std::vector<std::string> names = GuessedNames(elements);
    if (names.empty())
        return;
    const bool keep =
        MsgBox(this, Shown(KeepGuessesQuestion(names)), "Confirm", QMessageBox::Question,
               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    EndGuesses(keep);
    if (urlRow)
        urlRow->url.changed = true;
}

void TfrmSite::btnAcceptGuessesClick() {
    EndGuesses(true);
}

void TfrmSite::btnClearGuessesClick() {
    EndGuesses(false);
}

void TfrmSite::EndGuesses(bool accept) {
    UrlItem *urlRow = SelectedUrl();
    if (!urlRow)
        return;
    bool changed = false;
    for (int i = 0; i < ElementRowCount(); ++i) {
        ElementItem *row = ElementRow(i);
        TWElement &e = row->element;
        if (!IsGuessed(e))
            continue;
        changed = true;
        const std::optional<Guess> guess = std::move(row->guess);
        row->guess.reset();
        if (accept) {
            AcceptGuess(e);
            ShowElementNotes(row);
            ShowGuessTip(row);
        } else {
            if (guess)
                ClearGuess(e, *guess);
            else
                ClearGuess(e);
            ShowElementRow(row, {});
        }
    }
    if (changed)
        urlRow->url.changed = true;
    UpdateGuesses();
}

void TfrmSite::EnableGetElement() {
    const UrlItem *row = SelectedUrl();
    btnGetElement->setEnabled(!row || row->url.met != 3);
}

void TfrmSite::btnAddFormClick() {
    if (UrlItem *row = SelectedUrl(); row && row->url.changed)
        AskSaveWebForm(row);
    if (FSiteID <= 0) {
        lblNote->setText(kCreateFirst);
        return;
    }
    TfrmURL dlg(this);
    dlg.SetIsAction(false);
    if (dlg.exec() != QDialog::Accepted)
        return;
    TWUrl u;
    u.url = dlg.URL();
    u.met = dlg.Method();
    u.tag = dlg.ActType();
    u.oktext = dlg.OkText();
    u.failtext = dlg.FailText();
    // After the last URL, on the stored numbers (deleted rows may have left gaps), so that
    // no two URLs share a place in the order.
    u.onu = 0;
    for (int i = 0; i < UrlRowCount(); ++i)
        u.onu = std::max(u.onu, UrlRow(i)->url.onu + 1);
    u.changed = true;
    auto *row = new UrlItem(u);
    lvForms->addTopLevelItem(row);
    UpdateUrlRow(row);
    SortUrls();
    lvForms->scrollToItem(row);
    SelectUrlRow(row);
}

void TfrmSite::lvFormsDblClick() {
    UrlItem *row = SelectedUrl();
    if (!row)
        return;
    TfrmURL dlg(this);
    dlg.SetURL(row->url.url);
    dlg.SetActType(row->url.tag);
    dlg.SetAction(row->url.act);
    dlg.SetMethod(row->url.met);
    dlg.SetOkText(row->url.oktext);
    dlg.SetFailText(row->url.failtext);
    if (dlg.exec() != QDialog::Accepted)
        return;
    row->url.oktext = dlg.OkText();
    row->url.failtext = dlg.FailText();
    if (dlg.IsAction())
        row->url.act = dlg.Action();
    else
        row->url.url = dlg.URL();
    row->url.met = dlg.Method();
    row->url.tag = dlg.ActType();
    row->url.changed = true;
    UpdateUrlRow(row);
    EnableGetElement();
}

void TfrmSite::SelectUrlRow(UrlItem *row) {
    lvForms->setCurrentItem(row);
    if (row)
        row->setSelected(true);
    UrlSelectionChanged();
}

void TfrmSite::UrlSelectionChanged() {
    UrlItem *now = SelectedUrl();
    if (now == FSelUrl)
        return;
    UrlItem *old = FSelUrl;
    FSelUrl = now;
    if (old) {
        try {
            lvFormsSelectItem(old, false);
        } catch (const std::exception &e) {
            // The row could not be saved: it stays the selected one, with its elements.
            Application::ShowException(e);
            const QSignalBlocker blocker(lvForms);
            lvForms->setCurrentItem(old);
            old->setSelected(true);
            FSelUrl = old;
            EnableGetElement();
            return;
        }
    }
    if (now && FSelUrl == now)
        lvFormsSelectItem(now, true);
}

void TfrmSite::lvFormsSelectItem(UrlItem *row, bool selected) {
    if (!selected) {
        if (row->url.changed)
            AskSaveWebForm(row);
        return;
    }
    ClearElements();
    btnGetElement->setEnabled(row->url.met != 3);
    // A note about another URL's extraction no longer applies.
    ResetNote();
    ShowElements(row);
}

void TfrmSite::ShowElements(UrlItem *row) {
    ClearElements();
    for (const TWElement &e : LoadElements(row->url.uid))
        AddElementRow(e, e.attribute.value_or(std::string()));
    UpdateGuesses();
}

void TfrmSite::RemoveUrlRow(UrlItem *row) {
    const bool wasSelected = row->isSelected();
    const QSignalBlocker blocker(lvForms);
    if (FSelUrl == row)
        FSelUrl = nullptr;
    delete row;
    // The list would move the selection to a neighbour; the caller decides what comes next.
    if (wasSelected) {
        lvForms->clearSelection();
        lvForms->setCurrentItem(nullptr);
    }
}

void TfrmSite::MoveItem(QTreeWidget *list, int direction) {
    const auto selected = list->selectedItems();
    if (selected.isEmpty())
        return;
    auto *row = static_cast<UrlItem *>(selected.first());
    const int pos = list->indexOfTopLevelItem(row);
    const int other = direction == 0 ? pos - 1 : pos + 1;
    if (other < 0 || other >= list->topLevelItemCount())
        return;
    // The whole website is numbered anew from the top, so that the order holds no gaps or
    // equal numbers that a run could read differently. The database first: when it fails,
    // the list keeps the order that is stored.
    std::vector<UrlItem *> order;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        order.push_back(static_cast<UrlItem *>(list->topLevelItem(i)));
    std::swap(order[static_cast<std::size_t>(pos)], order[static_cast<std::size_t>(other)]);
    std::vector<long long> uids;
    for (const UrlItem *r : order)
        uids.push_back(r->url.uid);
    StoreUrlOrder(uids);
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k]->url.onu = static_cast<int>(k);
    {
        const QSignalBlocker blocker(list);
        list->sortItems(colUrl, Qt::AscendingOrder);
        list->setCurrentItem(row);
        row->setSelected(true);
    }
}

void TfrmSite::btnUpClick() {
    MoveItem(lvForms, 0);
}

void TfrmSite::btnDownClick() {
    MoveItem(lvForms, 1);
}

void TfrmSite::btnDelFormClick() {
    UrlItem *row = SelectedUrl();
    if (!row)
        return;
    if (MsgBox(this, "Are you sure to delete this URL?", "Confirm", QMessageBox::Warning,
               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    if (row->url.uid > 0)
        DeleteUrl(row->url.uid);
    const int pos = lvForms->indexOfTopLevelItem(row);
    UrlItem *next = nullptr;
    if (pos + 1 < UrlRowCount())
        next = UrlRow(pos + 1);
    else if (pos > 0)
        next = UrlRow(pos - 1);
    RemoveUrlRow(row);
    ResetNote();
    if (next) {
        SelectUrlRow(next);
    } else {
        // The list shows no URL any more, so no elements either.
        ClearElements();
        EnableGetElement();
    }
}

void TfrmSite::lvNvsDblClick() {
    UrlItem *urlRow = SelectedUrl();
    if (!urlRow)
        return;
    ElementItem *row = nullptr;
    for (int i = 0; i < ElementRowCount() && !row; ++i) {
        if (ElementRow(i)->isSelected())
            row = ElementRow(i);
    }
    if (!row)
        return;
    TWElement &e = row->element;
    const long long kind = GetBits(e.flg, 1, 5);
    TfrmInput dlg(this);
    dlg.SetIsPredef(GetBit(e.flg, 6));
    dlg.SetIsValOnImg(GetBit(e.flg, 7));
    dlg.SetIsLive(GetBit(e.flg, 8));
    dlg.SetIsSelect(OffersOptions(e));
    dlg.SetIsPassword(kind == KindPassword);
    dlg.SetIsFile(kind == KindFile);
    dlg.SetSendMark(SendMarkOf(e.flg), SendMarkOn(e.flg));
    dlg.SetMeaning(e.meaning);
    dlg.SetIsSelector(GetBit(e.flg, kFlagSelector));
    dlg.LoadAttributes(urlRow->url.tag == FormSubmit ? FTid : FUtid);
    if (dlg.IsSelect()) {
        if (e.eid != 0) {
            dlg.LoadOptions(e.eid);
        } else {
            for (const TWOption &o : e.options)
                dlg.AddOption(o.onam, o.oval);
        }
    }
    dlg.SetNam(e.nam);
    dlg.SetVal(e.val);
    dlg.SetIID(e.iid);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // A binding made, changed or cleared here is the user's: it is remembered for fields
    // that say the same on any website.
    const bool wasBound = GetBit(e.flg, kFlagPreDefined);
    const bool wasGuessed = GetBit(e.flg, kFlagGuessed);
    const long long wasIid = e.iid;
    if (dlg.IsPredef() && (!wasBound || wasGuessed || wasIid != dlg.IID()))
        RememberBinding(KeysOf(FactsOfElement(e)), dlg.VNam());
    else if (!dlg.IsPredef() && wasBound)
        RememberBinding(KeysOf(FactsOfElement(e)), {});
    e.nam = dlg.Nam();
    e.flg = SetBit(SetBit(SetBit(e.flg, 6, dlg.IsPredef()), 7, dlg.IsValOnImg()), 8, dlg.IsLive());
    e.flg = WithSendMark(e.flg, dlg.SendOn());
    // What the user confirms is their own choice, no longer a guess.
    e.flg = SetBit(e.flg, kFlagGuessed, false);
    row->guess.reset();
    std::string attrName;
    if (dlg.IsPredef()) {
        attrName = dlg.VNam();
        e.iid = dlg.IID();
    } else {
        e.val = dlg.Val();
    }
    ShowElementRow(row, attrName);
    // One button of a form is pressed: choosing one unpresses the others.
    if (SendMarkOf(e.flg) == SendMark::Pressed && SendMarkOn(e.flg)) {
        for (int i = 0; i < ElementRowCount(); ++i) {
            ElementItem *other = ElementRow(i);
            TWElement &o = other->element;
            if (other == row || SendMarkOf(o.flg) != SendMark::Pressed)
                continue;
            o.flg = WithSendMark(o.flg, false);
            other->setText(colElementNotes, Shown(ElementNotes(o)));
        }
    }
    urlRow->url.changed = true;
    UpdateGuesses();
}

void TfrmSite::btnDelElementClick() {
    if (lvNvs->selectedItems().isEmpty())
        return;
    if (MsgBox(this, "Are you sure to delete selected items?", "Confirm", QMessageBox::Warning,
               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    std::vector<ElementItem *> rows;
    std::vector<long long> eids;
    for (int i = ElementRowCount() - 1; i >= 0; --i) {
        ElementItem *row = ElementRow(i);
        if (!row->isSelected())
            continue;
        rows.push_back(row);
        if (row->element.eid > 0)
            eids.push_back(row->element.eid);
    }
    // Rows leave the list only once their rows in the database are gone.
    DeleteElements(eids);
    for (ElementItem *row : rows)
        delete row;
    UpdateGuesses();
}

void TfrmSite::btnHelpClick() {
    ShowHelpTopic("website.html");
}

bool TfrmSite::eventFilter(QObject *watched, QEvent *event) {
    // The default name is selected when the field takes the focus, so that typing replaces
    // it. A click would put the cursor into it after the focus came: the click's release
    // selects it then, unless the user dragged over a part of it.
    if (watched == edtName) {
        switch (event->type()) {
            case QEvent::FocusIn:
                if (edtName->text() == kDefaultName) {
                    if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
                        FSelectNameOnRelease = true;
                    else
                        edtName->selectAll();
                }
                break;
            // Forgets a click whose release never reached the field, so that a later release does
            // not select the text unexpectedly.
            case QEvent::FocusOut:
                FSelectNameOnRelease = false;
                break;
            case QEvent::MouseButtonRelease:
                if (FSelectNameOnRelease) {
                    FSelectNameOnRelease = false;
                    if (!edtName->hasSelectedText())
                        edtName->selectAll();
                }
                break;
            default:
                break;
        }
    }
    // The events are watched, not swallowed: the field still handles its own focus and mouse
    // events.
    return QDialog::eventFilter(watched, event);
}

// Fits the address columns once, on the first real show, because the list has its laid-out width
// only then. Later shows, and those sent by the window system, keep the widths the user may have
// set.
void TfrmSite::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (event->spontaneous() || FColumnsFitted)
        return;
    FColumnsFitted = true;
    constexpr int kNotesWidth = 130;
    // The two address columns share what the notes leave: a width of 850 gives (850 - 130) / 2 =
    // 360 each, while 400 would give 135 and is raised to 160.
    const int address = std::max(160, (lvForms->viewport()->width() - kNotesWidth) / 2);
    lvForms->setColumnWidth(colUrl, address);
    lvForms->setColumnWidth(colAction, address);
}

void TfrmSite::keyPressEvent(QKeyEvent *event) {
    // Escape presses "Close", which ends the dialog with the OK result.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        btnClose->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmSite::done(int result) {
    if (FFetching) {
        // The handler that fetches is still on the stack: stop its request and let it close
        // the dialog once it has unwound, so no query of a login run is open meanwhile.
        FCloseAsked = result;
        dm->http.Disconnect();
        return;
    }
    try {
        // Only the selected URL can hold unsaved edits: leaving it asks already. Guesses
        // stored before are asked about too: none goes into a run unseen.
        if (UrlItem *row = SelectedUrl(); row && row->url.changed) {
            if (!AskSaveWebForm(row, true))
                return;
        } else if (row) {
            SettleGuesses(row);
            if (row->url.changed)
                SaveWebForm(row);
        }
        FormClose();
    } catch (const std::exception &e) {
        Application::ShowException(e);
        return;
    }
    QDialog::done(result);
}

// Nothing to do when no website was created. The returned tag replaces the old one in FSiteTag, so
// a reader of the member after closing sees the stored state.
void TfrmSite::FormClose() {
    if (FSiteID <= 0)
        return;
    // The URLs' order is stored as they move; the membership follows the stored URLs.
    FSiteTag = StoreClosingTag(FSiteID, FSiteTag);
}

// Saving a web form: one URL row with the element list shown for it.
void TfrmSite::SaveWebForm(UrlItem *row) {
    // A guess goes into a run only once the user has seen it.
    SettleGuesses(row);
    std::vector<TWElement *> elements;
    for (int i = 0; i < ElementRowCount(); ++i)
        elements.push_back(&ElementRow(i)->element);
    StoreWebForm(FSiteID, row->url, elements);
}

bool TfrmSite::AskSaveWebForm(UrlItem *row, bool canCancel) {
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (canCancel)
        buttons |= QMessageBox::Cancel;
    const auto answer = MsgBox(this, "WebForm changed, do you want to save it?", "Confirm",
                               QMessageBox::Question, buttons);
    if (answer == QMessageBox::Yes) {
        SaveWebForm(row);
        return true;
    }
    // The box's Escape and its close box answer Cancel when it is offered, else No.
    if (canCancel && answer == QMessageBox::Cancel)
        return false;
    DiscardWebForm(row);
    return true;
}

void TfrmSite::DiscardWebForm(UrlItem *row) {
    if (row->url.uid > 0) {
        if (const auto stored = LoadStoredUrl(row->url.uid)) {
            row->url.url = stored->url;
            row->url.act = stored->act;
            row->url.met = stored->met;
            row->url.tag = stored->tag;
            row->url.oktext = stored->oktext;
            row->url.failtext = stored->failtext;
            row->url.enctype = stored->enctype;
            row->url.charset = stored->charset;
            UpdateUrlRow(row);
        }
        row->url.changed = false;
        // The element list shows this row's discarded edits: show what is stored instead,
        // so that a later save cannot store them after all.
        ShowElements(row);
    } else {
        ClearElements();
        RemoveUrlRow(row);
    }
    // The method may be back to Click Link, or the row gone.
    EnableGetElement();
}

void TfrmSite::btnSaveFormClick() {
    UrlItem *row = SelectedUrl();
    if (!row)
        return;
    SettleGuesses(row);
    if (!row->url.changed)
        return;
    SaveWebForm(row);
    MsgBox(this, "OK, WebForm saved!", "Information", QMessageBox::Information);
}
