#include "ui/main/addlistdialog.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "app/bytetext.h"
#include "app/help.h"
#include "app/msgbox.h"
#include "app/udm.h"
#include "browser/liveform.h"
#include "files/inputfile.h"
#include "importlist/listfetch.h"
#include "importlist/liststore.h"
#include "importlist/sitelist.h"
#include "records/rememberedstore.h"
#include "ui/common/elidedcombo.h"
#include "ui/common/filechooser.h"
#include "ui/common/windowsize.h"
#include "ui/site/usite.h"

namespace {

// The largest list file that is read.
constexpr std::size_t kListFileMaxBytes = std::size_t{16} << 20;

// The session, and so the cookies, of a new website's pages.
std::string ListSession(const ListRow &row) {
    return "list:" + row.entry.address;
}

QString Joined(const std::vector<std::string> &texts, const char *separator) {
    QStringList list;
    for (const std::string &t : texts)
        list << DecodeText(t);
    return list.join(separator);
}

QString BadLinesText(const std::vector<BadLine> &bad) {
    QStringList lines;
    for (const BadLine &b : bad)
        lines << QString("Line %1: %2").arg(b.line).arg(DecodeText(b.reason));
    return lines.join("\n");
}

// Counts and problems keep their start when cut short; addresses are cut in the middle.
class ElideRightDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideRight;
    }
};

QTableWidgetItem *Cell(const QString &text) {
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}  // namespace

TfrmAddList::TfrmAddList(long long tid, RunLimits limits, QWidget *owner)
    : QDialog(owner), FLimits(limits) {
    setObjectName("frmAddList");
    setWindowTitle("Add Websites from List");
    askListFile = [this] {
        return AskOpenFile(this, "Load List", "Lists (*.txt *.csv);;All files (*)");
    };
    BuildLayout();
    for (const TempletChoice &t : LoadProductTemplets())
        cbTemplet->addItem(DecodeText(t.name), t.tid);
    const int chosen = cbTemplet->findData(tid);
    cbTemplet->setCurrentIndex(chosen >= 0 ? chosen : 0);
    TempletChanged();
    connect(cbTemplet, &QComboBox::currentIndexChanged, this, [this] { TempletChanged(); });
}

TfrmAddList::~TfrmAddList() = default;

void TfrmAddList::BuildLayout() {
    auto *lblList = new QLabel(
        "One website a line: its address, or name,address[,login address]. Paste the lines "
        "or load them from a text or CSV file, then fetch the pages.",
        this);
    lblList->setWordWrap(true);
    lblNote = new QLabel(this);
    lblNote->setObjectName("lblNote");
    lblNote->setWordWrap(true);
    edtList = new QPlainTextEdit(this);
    lblList->setBuddy(edtList);
    edtList->setObjectName("edtList");
    edtList->setPlaceholderText(
        "https://example.com/post-ad\n"
        "Example Ads,https://ads.example.org/new,https://ads.example.org/login");
    edtList->setMaximumHeight(110);
    btnLoad = new QPushButton("&Load File...", this);
    btnLoad->setObjectName("btnLoad");
    cbTemplet = new QComboBox(this);
    cbTemplet->setObjectName("cbTemplet");
    cbTemplet->setMinimumWidth(160);
    auto *lblTemplet = new QLabel("Product &templet:", this);
    lblTemplet->setBuddy(cbTemplet);
    btnFetch = new QPushButton("&Fetch Pages", this);
    btnFetch->setObjectName("btnFetch");
    btnFetch->setDefault(true);
    pbFetch = new QProgressBar(this);
    pbFetch->setObjectName("pbFetch");
    pbFetch->setRange(0, 1);
    pbFetch->setValue(0);
    pbFetch->setFormat("");  // no count until pages are fetched
    btnStop = new QPushButton("Cancel", this);
    btnStop->setObjectName("btnStop");
    btnStop->setToolTip("Stop loading: the pages that came are kept");
    btnStop->setEnabled(false);

    twRows = new QTableWidget(0, 6, this);
    twRows->setObjectName("twRows");
    twRows->setHorizontalHeaderLabels({"Name", "Address", "Form", "Fields", "Unsure", "Problems"});
    twRows->setSelectionBehavior(QAbstractItemView::SelectRows);
    twRows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Addresses of one site differ at their end: a long one keeps its start and its end.
    twRows->setTextElideMode(Qt::ElideMiddle);
    twRows->verticalHeader()->setVisible(false);
    // Rows as high as the form's drop-down list, so that as many show as fit.
    twRows->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    twRows->verticalHeader()->setDefaultSectionSize(ElidedComboBox().sizeHint().height() + 2);
    twRows->horizontalHeader()->setStretchLastSection(true);
    twRows->setColumnWidth(colName, 140);
    twRows->setColumnWidth(colAddress, 200);
    twRows->setColumnWidth(colForm, 220);
    twRows->setColumnWidth(colFields, 230);
    twRows->setColumnWidth(colUnsure, 200);
    auto *elideRight = new ElideRightDelegate(twRows);
    for (const int column : {colName, colFields, colUnsure, colProblems})
        twRows->setItemDelegateForColumn(column, elideRight);
    twRows->setMinimumSize(1040, 220);
    twRows->installEventFilter(this);

    btnOpen = new QPushButton("&Open in Website Dialog...", this);
    btnOpen->setObjectName("btnOpen");
    btnOpen->setToolTip(
        "Creates the chosen row's website when it is not created yet, and "
        "opens it in the website dialog");
    btnDrop = new QPushButton("&Drop Rows", this);
    btnDrop->setObjectName("btnDrop");
    btnAcceptUnsure = new QPushButton("Accept All &Unsure", this);
    btnAcceptUnsure->setObjectName("btnAcceptUnsure");
    btnAcceptUnsure->setToolTip(
        "Bind every proposal the program is unsure of, in every row (the Unsure column "
        "ticks them one row at a time)");
    btnCreate = new QPushButton("&Create", this);
    btnCreate->setObjectName("btnCreate");
    btnCreate->setToolTip("Store the ticked websites under the product templet");
    btnClose = new QPushButton("Close", this);
    btnClose->setObjectName("btnClose");
    btnHelp = new QPushButton("Help", this);
    btnHelp->setObjectName("btnHelp");

    auto *listRow = new QHBoxLayout;
    listRow->addWidget(btnLoad);
    listRow->addStretch();
    listRow->addWidget(lblTemplet);
    listRow->addWidget(cbTemplet);
    listRow->addWidget(btnFetch);
    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(pbFetch, 1);
    progressRow->addWidget(btnStop);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnOpen);
    buttons->addWidget(btnDrop);
    buttons->addWidget(btnAcceptUnsure);
    buttons->addStretch();
    buttons->addWidget(btnCreate);
    buttons->addWidget(btnClose);
    buttons->addWidget(btnHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblList);
    layout->addWidget(edtList);
    layout->addLayout(listRow);
    layout->addLayout(progressRow);
    layout->addWidget(lblNote);
    layout->addWidget(twRows, 1);
    layout->addLayout(buttons);

    setSizeGripEnabled(true);
    ResizeToScreen(this, WantedSize());
    AddHelpKey(this, [] { ShowHelpTopic("addlist.html"); });
    connect(btnLoad, &QPushButton::clicked, this, &TfrmAddList::btnLoadClick);
    connect(btnFetch, &QPushButton::clicked, this, &TfrmAddList::btnFetchClick);
    connect(btnStop, &QPushButton::clicked, this, &TfrmAddList::btnStopClick);
    connect(btnOpen, &QPushButton::clicked, this, &TfrmAddList::btnOpenClick);
    connect(btnDrop, &QPushButton::clicked, this, &TfrmAddList::btnDropClick);
    connect(btnAcceptUnsure, &QPushButton::clicked, this, &TfrmAddList::btnAcceptUnsureClick);
    connect(btnCreate, &QPushButton::clicked, this, &TfrmAddList::btnCreateClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmAddList::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic("addlist.html"); });
    connect(twRows, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (FShowing)
            return;
        if (item->column() == colName)
            RowChecked(item->row(), item->checkState() == Qt::Checked);
        else if (item->column() == colUnsure)
            AcceptRowUnsure(item->row(), item->checkState() == Qt::Checked);
    });
}

QSize TfrmAddList::WantedSize() {
    return QSize(1400, 920);
}

bool TfrmAddList::eventFilter(QObject *watched, QEvent *event) {
    // The form's drop-down list of the current row opens from the keyboard, as a list in a
    // table cell does: F2, F4, Alt+Down, Space or Enter on its cell.
    if (watched == twRows && event->type() == QEvent::KeyPress &&
        twRows->currentColumn() == colForm) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool opens = key->key() == Qt::Key_F2 || key->key() == Qt::Key_F4 ||
                           key->key() == Qt::Key_Space || key->key() == Qt::Key_Return ||
                           key->key() == Qt::Key_Enter ||
                           (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier));
        if (opens) {
            if (auto *combo =
                    qobject_cast<QComboBox *>(twRows->cellWidget(twRows->currentRow(), colForm))) {
                combo->setFocus(Qt::TabFocusReason);
                combo->showPopup();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmAddList::Loading() const {
    return (FFetcher && FFetcher->Running()) || !FBrowserJobs.empty();
}

void TfrmAddList::TempletChanged() {
    const long long tid = cbTemplet->currentData().toLongLong();
    FTemplet = LoadListTemplet(tid);
    for (int i = 0; i < RowCount(); ++i) {
        ListRow &row = *FRows[static_cast<std::size_t>(i)];
        if (!row.Settled() || row.wid != 0)
            continue;
        LearnRowAndTick(row, FTemplet);
        ShowRow(i);
    }
}

void TfrmAddList::btnLoadClick() {
    const QString path = askListFile();
    if (path.isEmpty())
        return;
    std::string why;
    const std::optional<std::string> data =
        ReadInputFile(path.toStdString(), kListFileMaxBytes, &why);
    if (!data) {
        MsgBoxWithCause(this, "The list could not be read.", UnreadableFileText(path, why), "Error",
                        QMessageBox::Warning);
        return;
    }
    QByteArray bytes = QByteArray::fromStdString(*data);
    // A byte order mark, as some programs write before a CSV file, is no part of a line.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Lines typed before stay: the file's lines follow them.
    QString text = edtList->toPlainText();
    if (!text.isEmpty() && !text.endsWith('\n'))
        text += '\n';
    edtList->setPlainText(text + DecodeText(bytes.toStdString()));
}

void TfrmAddList::btnFetchClick() {
    if (Loading())
        return;
    if (cbTemplet->currentIndex() < 0) {
        MsgBox(this, "Please create a product templet first: the new websites belong to one.",
               "Note", QMessageBox::Information);
        return;
    }
    SiteList list = ParseSiteList(EncodeText(edtList->toPlainText()));
    // An address that the table has already is not fetched twice.
    std::set<std::string> listed;
    for (const auto &row : FRows)
        listed.insert(AddressKey(row->entry.address));
    std::vector<ListLine> fresh;
    for (ListLine &site : list.sites) {
        if (listed.count(AddressKey(site.address)))
            list.bad.push_back({site.line, {}, "the address is in the table already"});
        else
            fresh.push_back(std::move(site));
    }
    std::sort(list.bad.begin(), list.bad.end(),
              [](const BadLine &a, const BadLine &b) { return a.line < b.line; });
    if (fresh.empty() && list.bad.empty()) {
        MsgBox(this, "Please enter the addresses of the websites first, one a line.", "Note",
               QMessageBox::Information);
        edtList->setFocus();
        return;
    }

    FStored = StoredAddresses::Load();
    auto fetcher = std::make_unique<PageFetcher>(dm->net, FLimits.atATime, FLimits.perHost);
    FJobs.clear();
    for (ListLine &site : fresh) {
        auto row = std::make_unique<ListRow>();
        row->entry = std::move(site);
        if (const SiteAtAddress *s = FStored.Find(row->entry.address)) {
            row->storedAs = s->name;
            row->storedWid = s->wid;
        } else {
            FJobs[fetcher->Add(ListSession(*row), row->entry.address)] = {row.get(), false};
            if (row->HasLogin())
                FJobs[fetcher->Add(ListSession(*row), row->entry.login)] = {row.get(), true};
        }
        AddTableRow(*row);
        FRows.push_back(std::move(row));
        ShowRow(RowCount() - 1);
    }
    // What could not be read stays in the box, to be mended and fetched again.
    QStringList kept;
    for (const BadLine &b : list.bad)
        if (!b.text.empty())
            kept << DecodeText(b.text);
    edtList->setPlainText(kept.join("\n"));

    FFetcher = std::move(fetcher);
    pbFetch->setRange(0, std::max<int>(1, static_cast<int>(FFetcher->Count())));
    pbFetch->setValue(0);
    pbFetch->setFormat(FFetcher->Count() > 0 ? "%v of %m pages" : "no pages to fetch");
    SetLoading(true);
    FFetcher->Start([this](std::size_t job, ListPage page) { PageArrived(job, std::move(page)); },
                    [this] { FetchFinished(); });
    if (!list.bad.empty()) {
        // The first few in the box, all of them behind "Show Details...".
        constexpr std::size_t kShown = 10;
        const std::vector<BadLine> first(
            list.bad.begin(),
            list.bad.begin() + static_cast<std::ptrdiff_t>(std::min(kShown, list.bad.size())));
        MsgBox(this,
               (list.bad.size() == 1 ? QString("1 line was skipped")
                                     : QString("%1 lines were skipped").arg(list.bad.size())) +
                   " (the lines that could not be read stay in the box):\n\n" +
                   BadLinesText(first) + (list.bad.size() > kShown ? "\n..." : ""),
               "Note", QMessageBox::Information, QMessageBox::Ok, BadLinesText(list.bad));
    }
}

void TfrmAddList::SetLoading(bool on) {
    btnStop->setEnabled(on);
    btnFetch->setEnabled(!on);
    btnLoad->setEnabled(!on);
    cbTemplet->setEnabled(!on);
    btnCreate->setEnabled(!on);
    if (on)
        lblNote->setText("Loading the pages...");
}

int TfrmAddList::RowOf(const ListRow *row) const {
    for (int i = 0; i < RowCount(); ++i)
        if (FRows[static_cast<std::size_t>(i)].get() == row)
            return i;
    return -1;
}

void TfrmAddList::PageArrived(std::size_t job, ListPage page) {
    pbFetch->setValue(static_cast<int>(FFetcher->ArrivedCount()));
    const auto it = FJobs.find(job);
    if (it == FJobs.end())
        return;  // its row was dropped
    auto [row, login] = it->second;
    FJobs.erase(it);
    if (login) {
        row->loginPage = std::move(page);
    } else {
        row->page = std::move(page);
        // An address that leads to a stored page is that page.
        if (row->page.finalUrl != row->entry.address) {
            if (const SiteAtAddress *s = FStored.Find(row->page.finalUrl)) {
                row->storedAs = s->name;
                row->storedWid = s->wid;
            }
        }
        if (row->storedAs.empty() && NeedsBrowser(row->page))
            LearnInBrowserToo(row);
    }
    if (row->Settled())
        LearnRowAndTick(*row, FTemplet);
    ShowRow(RowOf(row));
}

void TfrmAddList::LearnInBrowserToo(ListRow *row) {
    // Waiting again: the row is learned once the browser has read the page.
    row->page.state = ListPage::State::Waiting;
    FBrowserJobs[++FBrowserNext] = row;
    FBrowserQueue.push_back(FBrowserNext);
    PumpBrowser();
}

void TfrmAddList::PumpBrowser() {
    while (FBrowserRunning < FLimits.browserPages && !FBrowserQueue.empty()) {
        const std::size_t job = FBrowserQueue.front();
        FBrowserQueue.pop_front();
        const auto it = FBrowserJobs.find(job);
        if (it == FBrowserJobs.end())
            continue;
        ++FBrowserRunning;
        QPointer<TfrmAddList> self(this);
        LearnInBrowser(it->second->page.finalUrl.empty() ? it->second->entry.address
                                                         : it->second->page.finalUrl,
                       dm->net.Settings().limits, [self, job](BrowserLearned learned) {
                           if (!self)
                               return;
                           --self->FBrowserRunning;
                           self->BrowserArrived(job, std::move(learned));
                           self->PumpBrowser();
                       });
    }
}

void TfrmAddList::BrowserArrived(std::size_t job, BrowserLearned learned) {
    const auto it = FBrowserJobs.find(job);
    if (it == FBrowserJobs.end())
        return;  // dropped or cancelled
    ListRow *row = it->second;
    FBrowserJobs.erase(it);
    row->page.state = ListPage::State::Loaded;
    if (learned.error.empty() && HasUsableForm(learned.forms)) {
        row->page.forms = std::move(learned.forms);
        row->page.browser = true;
    }
    if (row->Settled())
        LearnRowAndTick(*row, FTemplet);
    ShowRow(RowOf(row));
    if (!Loading())
        FetchFinished();
}

void TfrmAddList::CancelBrowser() {
    // The plain page stays what the row learns from.
    for (const auto &[job, row] : FBrowserJobs)
        row->page.state = ListPage::State::Loaded;
    FBrowserJobs.clear();
    FBrowserQueue.clear();
}

void TfrmAddList::FetchFinished() {
    // The browser may still be reading pages: the fetch ends with the last of them.
    if (Loading())
        return;
    SetLoading(false);
    ShowSummary();
    EndListSessions();
}

void TfrmAddList::EndListSessions() {
    // The pages' cookies are of no use once they are read: runs keep their own.
    for (const auto &row : FRows)
        dm->net.EndSession(ListSession(*row));
}

void TfrmAddList::btnStopClick() {
    if (!Loading())
        return;
    FFetcher->Cancel();
    CancelBrowser();
    for (const auto &[job, target] : FJobs) {
        ListPage &page = target.second ? target.first->loginPage : target.first->page;
        page.state = ListPage::State::Cancelled;
    }
    FJobs.clear();
    for (int i = 0; i < RowCount(); ++i) {
        ListRow &row = *FRows[static_cast<std::size_t>(i)];
        if (row.storedAs.empty() && row.wid == 0)
            LearnRowAndTick(row, FTemplet);
        ShowRow(i);
    }
    SetLoading(false);
    ShowSummary();
    EndListSessions();
}

void TfrmAddList::ShowSummary() {
    int ready = 0, problems = 0;
    for (const auto &row : FRows) {
        if (row->wid != 0)
            continue;
        if (row->accepted)
            ++ready;
        if (!RowProblems(*row).empty())
            ++problems;
    }
    lblNote->setText(QString("%1 of %2 websites ticked to create; %3 with problems. Tick or "
                             "clear rows, choose another form where needed, then Create.")
                         .arg(ready)
                         .arg(RowCount())
                         .arg(problems));
}

void TfrmAddList::AddTableRow(const ListRow &row) {
    const QSignalBlocker block(twRows);
    const int pos = twRows->rowCount();
    twRows->insertRow(pos);
    twRows->setItem(pos, colName, Cell(DecodeText(row.entry.name)));
    QTableWidgetItem *address = Cell(DecodeText(row.entry.address));
    if (row.HasLogin())
        address->setToolTip("Login page: " + DecodeText(row.entry.login));
    twRows->setItem(pos, colAddress, address);
    twRows->setItem(pos, colForm, Cell({}));
    twRows->setItem(pos, colFields, Cell({}));
    twRows->setItem(pos, colUnsure, Cell({}));
    twRows->setItem(pos, colProblems, Cell({}));
}

void TfrmAddList::ShowRow(int pos) {
    if (pos < 0 || pos >= RowCount())
        return;
    const ListRow &row = Row(pos);
    FShowing = true;
    QTableWidgetItem *name = twRows->item(pos, colName);
    name->setText(DecodeText(row.entry.name));
    // A row that is stored, or may not be, has no tick to set.
    const bool checkable = row.wid == 0 && row.storedAs.empty() && row.Settled();
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                   (checkable ? Qt::ItemIsUserCheckable : Qt::NoItemFlags));
    name->setCheckState(row.accepted && checkable ? Qt::Checked : Qt::Unchecked);

    // The form column: a choice among the page's forms once there are forms.
    if (row.page.forms.empty() || row.wid != 0) {
        twRows->removeCellWidget(pos, colForm);
        const bool learned = row.form >= 0 && row.form < static_cast<int>(row.page.forms.size());
        twRows->item(pos, colForm)
            ->setText(
                learned ? DecodeText(row.page.forms[static_cast<std::size_t>(row.form)].ListText())
                        : QString());
        twRows->item(pos, colForm)->setToolTip(twRows->item(pos, colForm)->text());
    } else {
        auto *combo = qobject_cast<QComboBox *>(twRows->cellWidget(pos, colForm));
        if (!combo) {
            combo = new ElidedComboBox;
            combo->setObjectName("cbForm");
            combo->addItem("(no form)");
            for (const PageForm &f : row.page.forms)
                combo->addItem(DecodeText(f.ListText()));
            twRows->setCellWidget(pos, colForm, combo);
            const ListRow *target = &row;
            connect(combo, &QComboBox::activated, this,
                    [this, target](int index) { ChooseRowForm(RowOf(target), index - 1); });
        }
        combo->setCurrentIndex(row.form + 1);
        // A screen reader says whose form the drop-down chooses.
        combo->setAccessibleDescription("Form of " + twRows->item(pos, colName)->text());
        // The cell under it reads the same, for whoever reads the table.
        twRows->item(pos, colForm)->setText(combo->currentText());
        twRows->item(pos, colForm)->setToolTip(combo->currentText());
    }

    QTableWidgetItem *fields = twRows->item(pos, colFields);
    fields->setText(QString::fromStdString(FieldsText(row)));
    fields->setToolTip(DecodeText(FieldsTip(row)));

    // The proposals the program is unsure of: one tick binds them all.
    QTableWidgetItem *unsure = twRows->item(pos, colUnsure);
    const bool offers = row.wid == 0 && UnsureCount(row) > 0;
    unsure->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                     (offers ? Qt::ItemIsUserCheckable : Qt::NoItemFlags));
    if (offers) {
        unsure->setCheckState(row.acceptUnsure ? Qt::Checked : Qt::Unchecked);
        unsure->setText(DecodeText(UnsureText(row)));
        unsure->setToolTip("Tick to bind these proposals as your own: " + unsure->text());
    } else {
        unsure->setData(Qt::CheckStateRole, QVariant());
        unsure->setText({});
        unsure->setToolTip({});
    }

    QString problems;
    if (row.wid != 0) {
        problems = "created";
    } else {
        std::vector<std::string> notes = RowProblems(row);
        // Not a problem, but worth knowing: it runs slower and takes more memory.
        if (row.page.browser)
            notes.insert(notes.begin(), "Browser website: its form is built by JavaScript");
        problems = Joined(notes, "; ");
    }
    twRows->item(pos, colProblems)->setText(problems);
    twRows->item(pos, colProblems)->setToolTip(problems);
    FShowing = false;
}

void TfrmAddList::RowChecked(int pos, bool on) {
    if (pos < 0 || pos >= RowCount())
        return;
    ListRow &row = *FRows[static_cast<std::size_t>(pos)];
    row.accepted = on;
    row.acceptedByUser = true;
    if (!Loading())
        ShowSummary();
}

void TfrmAddList::AcceptRowUnsure(int pos, bool on) {
    if (pos < 0 || pos >= RowCount())
        return;
    ListRow &row = *FRows[static_cast<std::size_t>(pos)];
    if (row.wid != 0 || row.acceptUnsure == on)
        return;
    row.acceptUnsure = on;
    LearnRow(row, FTemplet);
    ShowRow(pos);
}

void TfrmAddList::btnAcceptUnsureClick() {
    for (int i = 0; i < RowCount(); ++i) {
        const ListRow &row = Row(i);
        if (row.wid == 0 && row.Settled() && UnsureCount(row) > 0)
            AcceptRowUnsure(i, true);
    }
}

void TfrmAddList::ChooseRowForm(int pos, int k) {
    if (pos < 0 || pos >= RowCount())
        return;
    ListRow &row = *FRows[static_cast<std::size_t>(pos)];
    if (row.wid != 0 || k >= static_cast<int>(row.page.forms.size()))
        return;
    row.form = k;
    row.formByUser = true;
    LearnRow(row, FTemplet);
    // Choosing a form is taking it; choosing none is dropping the row.
    row.accepted = k >= 0 && row.storedAs.empty();
    row.acceptedByUser = true;
    ShowRow(pos);
    if (!Loading())
        ShowSummary();
}

void TfrmAddList::StoreRows(const std::vector<int> &positions) {
    std::vector<SiteRecord> sites;
    sites.reserve(positions.size());
    for (const int pos : positions)
        sites.push_back(SiteOfRow(Row(pos)));
    const ListStoreResult result = StoreListSites(FTemplet.tid, sites);
    std::size_t added = 0;
    std::set<std::size_t> skipped(result.skipped.begin(), result.skipped.end());
    if (!skipped.empty())
        FStored = StoredAddresses::Load();
    QStringList stale;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        ListRow &row = *FRows[static_cast<std::size_t>(positions[i])];
        if (skipped.count(i)) {
            const SiteAtAddress *s = FStored.Find(row.entry.address);
            row.storedAs = s ? s->name : std::string("another website");
            row.storedWid = s ? s->wid : 0;
            row.accepted = false;
            stale << DecodeText(row.entry.name);
        } else {
            row.wid = result.added[added].wid;
            FCreated.push_back(result.added[added++]);
            // The proposals the user accepted are bindings made by hand: remembered.
            for (const LearnedField &f : AcceptedFields(row))
                RememberBinding(f.keys, f.attribute);
        }
        ShowRow(positions[i]);
    }
    if (!stale.isEmpty())
        MsgBox(
            this,
            "These addresses were stored meanwhile and were not added again:\n" + stale.join("\n"),
            "Note", QMessageBox::Information);
}

void TfrmAddList::btnCreateClick() {
    if (Loading())
        return;
    std::vector<int> positions;
    for (int i = 0; i < RowCount(); ++i) {
        const ListRow &row = Row(i);
        if (row.accepted && row.wid == 0 && row.storedAs.empty() && row.Settled())
            positions.push_back(i);
    }
    if (positions.empty()) {
        MsgBox(this, "No website is ticked to create.", "Note", QMessageBox::Information);
        return;
    }
    StoreRows(positions);
    accept();
}

void TfrmAddList::btnOpenClick() {
    const int pos = twRows->currentRow();
    if (pos < 0 || pos >= RowCount()) {
        MsgBox(this, "Please select a row first.", "Note", QMessageBox::Information);
        return;
    }
    const ListRow &row = Row(pos);
    long long wid = row.wid != 0 ? row.wid : row.storedWid;
    if (wid == 0) {
        if (!row.Settled()) {
            MsgBox(this, "The row's pages are still loading.", "Note", QMessageBox::Information);
            return;
        }
        StoreRows({pos});
        wid = Row(pos).wid;
        ShowSummary();
    }
    if (wid == 0)
        return;
    TfrmSite dlg(this);
    dlg.SetSiteID(wid);
    dlg.exec();
    // The name may have changed there, and the membership bit with the URLs.
    for (SiteCopy &c : FCreated) {
        if (c.wid == wid) {
            c.nam = dlg.SiteName();
            c.tag = dlg.SiteTag();
        }
    }
}

void TfrmAddList::btnDropClick() {
    std::set<int> chosen;
    for (const QModelIndex &index : twRows->selectionModel()->selectedRows())
        chosen.insert(index.row());
    if (chosen.empty()) {
        MsgBox(this, "Please select the rows to drop first.", "Note", QMessageBox::Information);
        return;
    }
    // From the bottom up, so that the positions still to remove stay where they were.
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
        const ListRow *row = FRows[static_cast<std::size_t>(*it)].get();
        for (auto job = FJobs.begin(); job != FJobs.end();)
            job = job->second.first == row ? FJobs.erase(job) : std::next(job);
        for (auto job = FBrowserJobs.begin(); job != FBrowserJobs.end();)
            job = job->second == row ? FBrowserJobs.erase(job) : std::next(job);
        twRows->removeRow(*it);
        FRows.erase(FRows.begin() + *it);
    }
    if (!Loading())
        ShowSummary();
}

void TfrmAddList::reject() {
    if (FFetcher)
        FFetcher->Cancel();
    CancelBrowser();
    QDialog::reject();
}
