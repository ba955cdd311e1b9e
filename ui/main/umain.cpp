#include "ui/main/umain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/bytetext.h"
#include "app/eventthrottle.h"
#include "app/help.h"
#include "app/msgbox.h"
#include "app/udm.h"
#include "app/upublic.h"
#include "browser/browserenv.h"
#include "engine/proxypassword.h"
#include "records/answerrecords.h"
#include "records/runlog.h"
#include "records/sitedb.h"
#include "records/sitetext.h"
#include "ui/common/elidedlabel.h"
#include "ui/common/filechooser.h"
#include "ui/common/openaddress.h"
#include "ui/common/uabout.h"
#include "ui/common/windowsize.h"
#include "ui/main/naviimages.h"
#include "ui/product/udata.h"
#include "ui/product/uproduct.h"
#include "ui/product/utemplet.h"
#include "ui/site/usite.h"

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent) {
    setObjectName("frmMain");
    setWindowTitle("Quillmate");
    setFont(QFont("Arial", 8));
    // The About box opens addresses too: a message about one stands over the box.
    openUrl = [this](const QUrl &url) {
        QWidget *modal = QApplication::activeModalWidget();
        OpenAddress(modal ? modal : this, url);
    };
    askReportFile = [this] {
        return AskSaveFile(this, "Export Run Report", "run-report.csv",
                           "CSV files (*.csv);;All files (*)");
    };
    askSitesFile = [this](bool save) {
        const QString filter = "Websites files (*.json);;All files (*)";
        return save ? AskSaveFile(this, "Export Websites", "websites.json", filter)
                    : AskOpenFile(this, "Import Websites", filter);
    };
    BuildLayout();
    BuildMenus();
    BuildKeys();
    RestoreWindowState();
    // The proxy's password comes from the desktop's secret store.
    LoadProxyPassword(FOptions);
    ApplyRunOptions();
    FormCreate();
}

void TfrmMain::CentreOnScreen() {
    const QRect area = screen()->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

namespace {
const char *const kStateGroup = "MainWindow";
}  // namespace

void TfrmMain::RestoreWindowState() {
    const auto settings = UserSettings();
    settings->beginGroup(kStateGroup);
    // A place on a screen that is gone is moved onto the screen there is.
    if (!restoreGeometry(settings->value("geometry").toByteArray())) {
        resize(FirstMainWindowSize(screen()->availableGeometry().size()));
        CentreOnScreen();
        const int left = std::clamp(width() / 4, 209, 300);
        spV->setSizes({left, width() - left});
    }
    spV->restoreState(settings->value("splitter").toByteArray());
    lvSites->header()->restoreState(settings->value("columns").toByteArray());
}

void TfrmMain::SaveWindowState() const {
    const auto settings = UserSettings();
    settings->beginGroup(kStateGroup);
    settings->setValue("geometry", saveGeometry());
    settings->setValue("splitter", spV->saveState());
    settings->setValue("columns", lvSites->header()->saveState());
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::BuildLayout() {
    spV = new QSplitter(Qt::Horizontal, this);
    spV->setObjectName("spV");
    spV->setChildrenCollapsible(false);

    pnlLeft = new QWidget(spV);
    pnlLeft->setObjectName("pnlLeft");
    auto *left = new QVBoxLayout(pnlLeft);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    pnlTitle = new QLabel("Templets & Products", pnlLeft);
    pnlTitle->setObjectName("pnlTitle");
    pnlTitle->setFixedHeight(22);
    pnlTitle->setAlignment(Qt::AlignCenter);
    pnlTitle->setStyleSheet(
        "background-color: navy; color: white; font-family: Arial; font-weight: bold;");
    tvNavi = new QTreeWidget(pnlLeft);
    tvNavi->setObjectName("tvNavi");
    tvNavi->setHeaderHidden(true);
    tvNavi->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvNavi->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette pal = tvNavi->palette();
    pal.setColor(QPalette::Base, QColor(255, 255, 225));
    // Selection stays visible when the tree loses the focus.
    pal.setColor(QPalette::Inactive, QPalette::Highlight,
                 pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    tvNavi->setPalette(pal);
    left->addWidget(pnlTitle);
    left->addWidget(tvNavi);

    pnlSites = new QWidget(spV);
    pnlSites->setObjectName("pnlSites");
    auto *right = new QVBoxLayout(pnlSites);
    right->setContentsMargins(0, 0, 0, 0);
    lvSites = new QTreeWidget(pnlSites);
    lvSites->setObjectName("lvSites");
    lvSites->setRootIsDecorated(false);
    lvSites->setItemsExpandable(false);
    lvSites->setUniformRowHeights(true);
    lvSites->setSortingEnabled(false);
    lvSites->setAllColumnsShowFocus(true);
    lvSites->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvSites->setSelectionMode(QAbstractItemView::SingleSelection);
    lvSites->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvSites->setHeaderLabels({"WebSite Name", "Member", "Submission", "Notes"});
    lvSites->setColumnWidth(colName, 180);
    lvSites->setColumnWidth(colMember, 100);
    lvSites->setColumnWidth(colSubmission, 110);
    lvSites->setColumnWidth(colNotes, 120);
    QPalette lpal = lvSites->palette();
    lpal.setColor(QPalette::Inactive, QPalette::Highlight,
                  lpal.color(QPalette::Active, QPalette::Highlight));
    lpal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                  lpal.color(QPalette::Active, QPalette::HighlightedText));
    lvSites->setPalette(lpal);
    lvSites->setContextMenuPolicy(Qt::CustomContextMenu);
    right->addWidget(lvSites);

    spV->addWidget(pnlLeft);
    spV->addWidget(pnlSites);
    spV->setStretchFactor(1, 1);
    spV->setSizes({209, 696 - 209});
    setCentralWidget(spV);

    sbPanel1 = new QLabel(this);
    sbPanel1->setObjectName("sbPanel1");
    sbPanel1->setFixedWidth(160);
    sbPanel2 = new QLabel(this);
    sbPanel2->setObjectName("sbPanel2");
    sbPanel2->setFixedWidth(160);
    // Messages may quote a web page: shown as written, never as markup.
    sbPanel3 = new ElidedLabel(this);
    sbPanel3->setObjectName("sbPanel3");
    pbRun = new QProgressBar(this);
    pbRun->setObjectName("pbRun");
    pbRun->setFixedWidth(120);
    pbRun->setVisible(false);
    statusBar()->setObjectName("sbMsg");
    statusBar()->addWidget(sbPanel1);
    statusBar()->addWidget(sbPanel2);
    statusBar()->addWidget(sbPanel3, 1);
    statusBar()->addPermanentWidget(pbRun);

    connect(lvSites, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { lvSitesMouseDown(Qt::RightButton, pos); });
    connect(tvNavi, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { tvNaviChange(node); });
    connect(lvSites, &QTreeWidget::itemDoubleClicked, this, [this] { lvSitesDblClick(); });
}

namespace {
QAction *AddItem(QMenu *menu, const char *name, const QString &caption, const QString &hint,
                 const QKeySequence &shortcut = {}) {
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    a->setStatusTip(hint);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    return a;
}

QMenu *AddMenu(QMenuBar *bar, const QString &caption, const QString &hint) {
    QMenu *menu = bar->addMenu(caption);
    menu->menuAction()->setStatusTip(hint);
    return menu;
}
}  // namespace

void TfrmMain::BuildMenus() {
    QMenuBar *bar = menuBar();
    bar->setObjectName("MainMenu1");

    QMenu *file = AddMenu(bar, "&File", {});
    miExportReport =
        AddItem(file, "miExportReport", "&Export Run Report...",
                "Save the chosen product's submissions with their reasons as a CSV file");
    miExportSites = AddItem(file, "miExportSites", "Export &Websites...",
                            "Save the chosen templet's websites to a file, to share or keep them");
    miImportSites = AddItem(file, "miImportSites", "&Import Websites...",
                            "Add the websites of a file to the chosen templet");
    file->addSeparator();
    miExit = AddItem(file, "miExit", "E&xit", "Close", QKeySequence("Ctrl+W"));
    // The desktop's usual key for ending a program ends this one as well.
    miExit->setShortcuts({QKeySequence("Ctrl+W"), QKeySequence("Ctrl+Q")});

    QMenu *prod = AddMenu(bar, "&Product", "Data to be submitted");
    miProdTemp = AddItem(prod, "miProdTemp", "&Templet...",
                         "Product Templet defines attributes of a product");
    miProd = AddItem(prod, "miProd", "&Product...", "Create product by product templet");
    miProdData = AddItem(prod, "miProdData", "Product &Data...", "Filling product data");

    QMenu *site = AddMenu(bar, "&Website", "Website to submit");
    miAddSite = AddItem(site, "miAddSite", "&Add Website...", "Add a submission website",
                        QKeySequence(Qt::Key_Insert));
    miAddList = AddItem(site, "miAddList", "Add Websites from &List...",
                        "Add many websites at once from a list of their addresses");
    miCheckSites = AddItem(site, "miCheckSites", "&Check Websites...",
                           "Compare the list's websites' live forms with the learned ones before a "
                           "batch");
    miModifySite = AddItem(site, "miModifySite", "&Modify WebSite...",
                           "Edit webforms and webform elements", QKeySequence(Qt::Key_F2));
    miDupSite = AddItem(site, "miDupSite", "D&uplicate Website...",
                        "Copy the selected website with its URLs and elements under a new name");
    miDelSite = AddItem(site, "miDelSite", "&Delete Selected", "Delete all checked website",
                        QKeySequence(Qt::Key_Delete));

    QMenu *action = AddMenu(bar, "&Action", "Action submit data to website");
    miSubmit =
        AddItem(action, "miSubmit", "&Submit Now", "Submit checked if any, otherwise submit all");
    action->addSeparator();
    miRegister = AddItem(action, "miRegister", "&Register As Member",
                         "Register as website member if include registry URL");
    miResetRegState = AddItem(action, "miResetRegState", "Reset Re&gistry State", {});
    miResetSubmitFlg = AddItem(action, "miResetSubmitFlg", "Reset Su&bmission State",
                               "Reset submission state to re-submit again");
    action->addSeparator();
    miRunOptions = AddItem(action, "miRunOptions", "Run &Options...",
                           "Websites at a time, a proxy, and tries again of failed connections");

    QMenu *help = AddMenu(bar, "&Help", {});
    miTopic = AddItem(help, "miTopic", "Help &Topic", "Open help file");
    miStepByStep = AddItem(help, "miStepByStep", "&Step By Step", "Learn Quillmate step by step");
    help->addSeparator();
    miHome = AddItem(help, "miHome", "Product &Home", "Goto product home page");
    help->addSeparator();
    miAbout = AddItem(help, "miAbout", "&About", "About Quillmate");

    miStop = bar->addAction("&Stop!");
    miStop->setObjectName("miStop");
    miStop->setEnabled(false);

    pmSites = new QMenu(this);
    pmSites->setObjectName("pmSites");
    pmiOpenWebsite = AddItem(pmSites, "pmiOpenWebsite", "&Open Website", "Open selected website");
    pmiShowAnswer = AddItem(pmSites, "pmiShowAnswer", "Show &Answer",
                            "Show what the website answered to the product's last submission");
    pmiSubmit = AddItem(pmSites, "pmiSubmit", "&Submit This One", "Submit current website");
    pmiRegister =
        AddItem(pmSites, "pmiRegister", "&Register As Member", "Register to this website");
    pmSites->addSeparator();
    pmiResetRegState = AddItem(pmSites, "pmiResetRegState", "Reset Re&gistry State",
                               "Reset registry state of current website");
    pmiReset = AddItem(pmSites, "pmiReset", "Reset Submission &Flag",
                       "Reset current website's submission flag");
    pmiByHand =
        AddItem(pmSites, "pmiByHand", "Mark Process By &Hand", "Mark this website precess by hand");
    pmiUnavailable = AddItem(pmSites, "pmiUnavailable", "Mark As &Unavailable",
                             "Ignore this website while submission");

    const std::pair<QAction *, void (TfrmMain::*)()> handlers[] = {
        {miExportReport, &TfrmMain::miExportReportClick},
        {miExportSites, &TfrmMain::miExportSitesClick},
        {miImportSites, &TfrmMain::miImportSitesClick},
        {miExit, &TfrmMain::miExitClick},
        {miProdTemp, &TfrmMain::miProdTempClick},
        {miProd, &TfrmMain::miProdClick},
        {miProdData, &TfrmMain::miProdDataClick},
        {miAddSite, &TfrmMain::miAddSiteClick},
        {miAddList, &TfrmMain::miAddListClick},
        {miCheckSites, &TfrmMain::miCheckSitesClick},
        {miModifySite, &TfrmMain::miModifySiteClick},
        {miDupSite, &TfrmMain::miDupSiteClick},
        {miDelSite, &TfrmMain::miDelSiteClick},
        {miSubmit, &TfrmMain::miSubmitClick},
        {miRegister, &TfrmMain::miRegisterClick},
        {miResetRegState, &TfrmMain::miResetRegStateClick},
        {miResetSubmitFlg, &TfrmMain::miResetSubmitFlgClick},
        {miRunOptions, &TfrmMain::miRunOptionsClick},
        {miTopic, &TfrmMain::miTopicClick},
        {miStepByStep, &TfrmMain::miStepByStepClick},
        {miHome, &TfrmMain::miHomeClick},
        {miAbout, &TfrmMain::miAboutClick},
        {miStop, &TfrmMain::miStopClick},
        {pmiOpenWebsite, &TfrmMain::pmiOpenWebsiteClick},
        {pmiShowAnswer, &TfrmMain::pmiShowAnswerClick},
        {pmiSubmit, &TfrmMain::pmiSubmitClick},
        {pmiRegister, &TfrmMain::pmiRegisterClick},
        {pmiResetRegState, &TfrmMain::pmiResetRegStateClick},
        {pmiReset, &TfrmMain::pmiResetClick},
        {pmiByHand, &TfrmMain::pmiByHandClick},
        {pmiUnavailable, &TfrmMain::pmiUnavailableClick},
    };
    // Hints reach the message panel from the main menu and the pop-up menu alike (a pop-up
    // is a window of its own, so its status-tip events never reach this window).
    for (QMenu *menu : {file, prod, site, action, help, pmSites}) {
        connect(menu->menuAction(), &QAction::hovered, this,
                [this, a = menu->menuAction()] { AppHint(a->statusTip()); });
        // The hint goes with the menu.
        connect(menu, &QMenu::aboutToHide, this, [this] { AppHint({}); });
        for (QAction *a : menu->actions())
            connect(a, &QAction::hovered, this, [this, a] { AppHint(a->statusTip()); });
    }
    for (const auto &[act, slot] : handlers) {
        connect(act, &QAction::triggered, this, slot);
        if (act != miStop)
            FCommands.push_back(act);
    }
}

void TfrmMain::BuildKeys() {
    AddHelpKey(this, [] { ShowHelpTopic("main.html"); });
    // Enter on a website row opens it, as F2 and a double-click do.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *open = new QShortcut(QKeySequence(key), lvSites);
        open->setContext(Qt::WidgetShortcut);
        connect(open, &QShortcut::activated, this, [this] {
            if (!FRunning && SelectedSite())
                miModifySiteClick();
        });
    }
}

void TfrmMain::FormCreate() {
    LoadNavi();
}

// Menu hints go to the message panel, never over the status bar's panels.
bool TfrmMain::event(QEvent *e) {
    if (e->type() == QEvent::StatusTip) {
        AppHint(static_cast<QStatusTipEvent *>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

void TfrmMain::AppHint(const QString &hint) {
    // The current hint, also an empty one: an item without a hint clears the panel.
    sbPanel3->setText(hint);
}

void TfrmMain::ShowMsg(const QString &text) {
    sbPanel3->setText(text);
    // A run's own event loop paints the panel; running events here would nest in it.
    if (FRun)
        return;
    if (FEvents)
        FEvents->Tick();
    else
        QCoreApplication::processEvents();
}

void TfrmMain::LoadNavi() {
    LoadNavi(TNaviData{});
}

void TfrmMain::LoadNavi(const TNaviData &keep) {
    {
        const QSignalBlocker blocker(tvNavi);
        tvNavi->clear();
        const QIcon templetImage = TempletImage();
        const QIcon productImage = ProductImage();
        Query &qm = dm->qryM;
        Query &qn = dm->qryN;
        for (qm.Open("select tid,utid,uid,tnam from tmps where tag=1 order by tid"); !qm.Eof();
             qm.Next()) {
            const TNaviData templet{0, qm.Int(0), qm.Int(1), qm.Int(2)};
            auto *node = new NaviItem(templet);
            node->setText(0, DecodeText(qm.Str(3)));
            node->setIcon(0, templetImage);
            tvNavi->addTopLevelItem(node);
            for (qn.Open("select pid,pnam from prds where tid=? order by pid", {templet.tid});
                 !qn.Eof(); qn.Next()) {
                auto *child = new NaviItem({qn.Int(0), templet.tid, templet.utid, templet.uid});
                child->setText(0, DecodeText(qn.Str(1)));
                child->setIcon(0, productImage);
                node->addChild(child);
            }
        }
        // The blocker re-attaches tvNaviChange also when an error ends the fill early.
    }
    if (tvNavi->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem *first = tvNavi->topLevelItem(0);
    first->setExpanded(true);
    QTreeWidgetItem *pick = first;
    if (first->childCount() > 0)
        pick = first->child(0);
    else if (tvNavi->topLevelItemCount() > 1)
        pick = tvNavi->topLevelItem(1);
    for (int i = 0; i < tvNavi->topLevelItemCount() && keep.pid > 0; ++i) {
        QTreeWidgetItem *templet = tvNavi->topLevelItem(i);
        for (int j = 0; j < templet->childCount(); ++j) {
            if (static_cast<NaviItem *>(templet->child(j))->data.pid == keep.pid) {
                pick = templet->child(j);
                templet->setExpanded(true);
            }
        }
    }
    tvNavi->setCurrentItem(pick);
    // The tree fires no change when the same item object is current again (never the case
    // after a refill), so this covers the first selection too.
}

void TfrmMain::ClearSiteList() {
    FSiteIndex.clear();
    lvSites->clear();
}

SiteItem *TfrmMain::NewSiteRow(const TWSite &site, const QString &name) {
    auto *row = new SiteItem(site);
    row->setText(colName, name);
    row->setText(colMember, MemberText(site.tag));
    row->setText(colNotes, NotesText(site.tag));
    FSiteIndex.emplace(site.wid, row);
    return row;
}

void TfrmMain::AddSiteRow(const TWSite &site, const QString &name) {
    lvSites->addTopLevelItem(NewSiteRow(site, name));
}

namespace {
// New rows wait here until they are complete and join the list in one call; rows already in
// the list repaint once. Also when an error ends a load early, so no row is lost.
class ListFill {
  public:
    explicit ListFill(QTreeWidget *list) : list_(list) {}
    ~ListFill() {
        list_->addTopLevelItems(rows_);
        list_->viewport()->update();
    }
    ListFill(const ListFill &) = delete;
    ListFill &operator=(const ListFill &) = delete;
    void Add(QTreeWidgetItem *row) { rows_.append(row); }

  private:
    QTreeWidget *list_;
    QList<QTreeWidgetItem *> rows_;
};
}  // namespace

void TfrmMain::tvNaviChange(QTreeWidgetItem *node) {
    auto *navi = dynamic_cast<NaviItem *>(node);
    if (!navi)
        return;
    const TNaviData d = navi->data;
    Query &qm = dm->qryM;
    const bool keepRows = d.tid == FCurrent.tid;
    // A row's text set while the row is in the list makes Qt look up the row's position, a
    // search through the list: with many rows, a load would take quadratic time. So new rows
    // get all their texts before they join the list, and rows that stay change their texts
    // with the model's notices off, followed by one repaint (fill, declared first, ends
    // last).
    ListFill fill(lvSites);
    if (!keepRows)
        ClearSiteList();
    const QSignalBlocker quiet(lvSites->model());
    if (keepRows) {
        for (int i = 0; i < lvSites->topLevelItemCount(); ++i) {
            SiteItem *row = SiteRow(i);
            row->site.flg = 0;
            row->setText(colSubmission, {});
            row->setToolTip(colSubmission, {});
            if (row->site.cls != OutcomeClass::None) {
                row->site.cls = OutcomeClass::None;
                row->site.clsField.clear();
                row->setText(colNotes, NotesText(row->site.tag));
                row->setToolTip(colNotes, {});
            }
        }
    } else {
        // A registration left in doubt shows in the "Member" column until it is reset.
        for (qm.Open("select w.wid,w.nam,w.url,w.tag,exists(select 1 from logs l where "
                     "l.wid=w.wid and l.swi=? and l.flg=?) from wsit w where w.tid=? "
                     "order by w.wid",
                     {static_cast<long long>(kLogRegistration), static_cast<long long>(kLogSending),
                      d.tid});
             !qm.Eof(); qm.Next()) {
            TWSite site{qm.Int(0), qm.Int(3), 0, qm.Str(2)};
            site.regInDoubt = qm.Int(4) != 0;
            SiteItem *row = NewSiteRow(site, DecodeText(qm.Str(1)));
            if (site.regInDoubt) {
                row->setText(colMember, "Registered?");
                row->setToolTip(colMember, ReasonTip(kRegisterInDoubtTip));
            }
            fill.Add(row);
        }
    }
    FCurrent = d;
    if (FCurrent.pid > 0) {
        const QString sep = DateSeparator();
        // The rows of one run share their day: each distinct text is made once and shared.
        std::unordered_map<std::string, QString> texts;
        for (qm.Open("select wid,flg,dating from logs where pid=? and swi=1 order by rowid",
                     {FCurrent.pid});
             !qm.Eof(); qm.Next()) {
            const long long flg = qm.Int(1);
            if (SiteItem *row = FindSiteItem(qm.Int(0))) {
                row->site.flg = static_cast<int>(flg);
                const std::string dating = qm.Str(2);
                const std::string key = std::to_string(flg) + ':' + dating;
                auto text = texts.find(key);
                if (text == texts.end())
                    text = texts.emplace(key, LogText(DecodeText(dating), flg, sep)).first;
                row->setText(colSubmission, text->second);
            }
        }
        // The reason of an outcome is the tool tip of its cell.
        for (const auto &[wid, row] : FSiteIndex) {
            if (row->site.flg == kLogSending)
                row->setToolTip(colSubmission, ReasonTip(kInDoubtTip));
        }
        const std::unordered_map<long long, std::string> reasons = LoadReasons(FCurrent.pid);
        for (const auto &[wid, reason] : reasons) {
            SiteItem *row = FindSiteItem(wid);
            if (row && row->site.flg != 0)
                row->setToolTip(
                    colSubmission,
                    ReasonTip(row->site.flg == kLogSending ? InDoubtTip(reason) : reason));
        }
        // What each outcome meant: in the notes, with the reason under it in their tip.
        for (const auto &[wid, stored] : LoadClasses(FCurrent.pid)) {
            SiteItem *row = FindSiteItem(wid);
            if (!row || row->site.flg == 0 || stored.cls == OutcomeClass::None)
                continue;
            row->site.cls = stored.cls;
            row->site.clsField = stored.field;
            row->setText(colNotes, NotesText(row->site.tag, stored.cls, stored.field));
            const auto reason = reasons.find(wid);
            const std::string text = reason == reasons.end() ? std::string() : reason->second;
            row->setToolTip(colNotes,
                            OutcomeTip(stored.cls, stored.field, stored.item,
                                       row->site.flg == kLogSending ? InDoubtTip(text) : text));
        }
    }
    sbPanel1->setText(node->text(0));
    ShowCounts();
}

void TfrmMain::ShowCounts() {
    if (FCurrent.pid == 0) {
        sbPanel2->clear();
        return;
    }
    // The index holds the list's rows, also those that a load is about to add.
    int succ = 0;
    int fail = 0;
    for (const auto &[wid, row] : FSiteIndex) {
        if (row->site.flg == 1)
            ++succ;
        else if (row->site.flg == 2)
            ++fail;
    }
    const int all = static_cast<int>(FSiteIndex.size());
    sbPanel2->setText(QString::asprintf("Succ:%d, Fail:%d, All:%d", succ, fail, all));
}

SiteItem *TfrmMain::FindSiteItem(long long wid) const {
    const auto it = FSiteIndex.find(wid);
    return it == FSiteIndex.end() ? nullptr : it->second;
}

SiteItem *TfrmMain::SiteRow(int pos) const {
    return static_cast<SiteItem *>(lvSites->topLevelItem(pos));
}

SiteItem *TfrmMain::SelectedSite() const {
    const auto selected = lvSites->selectedItems();
    return selected.isEmpty() ? nullptr : static_cast<SiteItem *>(selected.first());
}

void TfrmMain::lvSitesMouseDown(Qt::MouseButton button, const QPoint &pos) {
    if (button != Qt::RightButton || FRunning)
        return;
    if (lvSites->itemAt(pos))
        pmSites->popup(lvSites->viewport()->mapToGlobal(pos));
}

void TfrmMain::lvSitesDblClick() {
    if (!FRunning)
        miModifySiteClick();
}

void TfrmMain::closeEvent(QCloseEvent *event) {
    if (FRunning) {
        // The run's handler is still on the stack: stop it and close when it has ended.
        FCloseAfterRun = true;
        StopTheRun();
        event->ignore();
        return;
    }
    SaveWindowState();
    QMainWindow::closeEvent(event);
}

void TfrmMain::miExitClick() {
    close();
}

// The editors write every change themselves; the tree is read again afterwards, whatever
// the user did in them.
void TfrmMain::miProdTempClick() {
    {
        TfrmTemplet dlg(this);
        dlg.exec();
    }
    ReloadNaviAfterEditor();
}

void TfrmMain::miProdClick() {
    {
        TfrmProduct dlg(this);
        dlg.exec();
    }
    ReloadNaviAfterEditor();
}

void TfrmMain::miProdDataClick() {
    TfrmProductData dlg(this);
    dlg.ShowProductOf(FCurrent.pid);
    dlg.exec();
}

void TfrmMain::ReloadNaviAfterEditor() {
    const long long selectedWid = SelectedSite() ? SelectedSite()->site.wid : 0;
    // The chosen product stays chosen, so that the next run sends what the user chose.
    LoadNavi(FCurrent);
    if (tvNavi->topLevelItemCount() > 0) {
        if (QTreeWidgetItem *node = tvNavi->currentItem())
            tvNavi->scrollToItem(node);
        KeepSiteRowInView(FindSiteItem(selectedWid));
        return;
    }
    // The last product templet is gone: its websites and products must not stay listed, or
    // a run would still act on them.
    ClearSiteList();
    FCurrent = {};
    sbPanel1->clear();
    sbPanel2->clear();
}

// The website dialog has stored everything by the time it closes, also when it was closed
// by its close box, so the list shows the outcome whichever way it ended.
void TfrmMain::miAddSiteClick() {
    TfrmSite dlg(this);
    dlg.exec();
    if (dlg.SiteID() <= 0)
        return;
    // The list holds the websites of the chosen templet only: a run sends the chosen
    // product to every row.
    if (dlg.Tid() != FCurrent.tid) {
        ShowMsg("The new website belongs to another templet: choose that templet to see it.");
        return;
    }
    AddSiteRow({dlg.SiteID(), dlg.SiteTag(), 0, {}}, DecodeText(dlg.SiteName()));
    KeepSiteRowInView(SiteRow(lvSites->topLevelItemCount() - 1));
    ShowCounts();
}

void TfrmMain::miModifySiteClick() {
    SiteItem *row = SelectedSite();
    if (!row) {
        MsgBox(this, "Please select a website item first.", "Note", QMessageBox::Information);
        return;
    }
    EditSite(row);
}

void TfrmMain::EditSite(SiteItem *row) {
    TfrmSite dlg(this);
    dlg.SetSiteID(row->site.wid);
    dlg.exec();
    row->setText(colName, DecodeText(dlg.SiteName()));
    row->site.tag = dlg.SiteTag();
    row->setText(colMember, MemberText(row->site.tag));
    row->setText(colNotes, NotesText(row->site.tag, row->site.cls, row->site.clsField));
    KeepSiteRowInView(row);
}

void TfrmMain::KeepSiteRowInView(SiteItem *row) {
    if (!row)
        return;
    lvSites->setCurrentItem(row);
    row->setSelected(true);
    lvSites->scrollToItem(row);
}

void TfrmMain::miDelSiteClick() {
    if (MsgBox(this,
               "Are you sure to delete selected website?\nThis would also delete all related "
               "data!\nContinue to delete anyway?",
               "Confirm", QMessageBox::Question,
               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // The selection is taken first: removing a row moves the current row, and with it the
    // selection, to a neighbour, which must not be deleted as well.
    std::vector<SiteItem *> selected;
    for (int i = lvSites->topLevelItemCount() - 1; i >= 0; --i) {
        if (SiteRow(i)->isSelected())
            selected.push_back(SiteRow(i));
    }
    for (SiteItem *row : selected) {
        DeleteWebsite(row->site.wid);
        FSiteIndex.erase(row->site.wid);
        delete row;
    }
    // Removing a row makes a neighbour current and selected; a second Del would then
    // delete a website that the user never chose.
    if (!selected.empty()) {
        lvSites->clearSelection();
        lvSites->selectionModel()->clearCurrentIndex();
        ShowCounts();
    }
}

void TfrmMain::pmiOpenWebsiteClick() {
    SiteItem *row = SelectedSite();
    if (!row || row->site.url.empty())
        return;
    const QString address = DecodeText(row->site.url).trimmed();
    if (IsWebAddress(address))
        openUrl(QUrl(address));
}

void TfrmMain::ToggleMark(int bit) {
    SiteItem *row = SelectedSite();
    if (!row)
        return;
    const long long tag = SetBit(row->site.tag, bit, !GetBit(row->site.tag, bit));
    StoreSiteTag(row->site.wid, tag);
    row->site.tag = tag;
    row->setText(colNotes, NotesText(tag, row->site.cls, row->site.clsField));
}

void TfrmMain::pmiByHandClick() {
    ToggleMark(3);
}

void TfrmMain::pmiUnavailableClick() {
    ToggleMark(4);
}

void TfrmMain::miTopicClick() {
    ShowHelpTopic("index.html");
}

void TfrmMain::miStepByStepClick() {
    ShowHelpTopic("step.html");
}

void TfrmMain::miHomeClick() {
    openUrl(QUrl(AboutSettings::kProductHome));
}

void TfrmMain::miAboutClick() {
    TfrmAbout about(this);
    about.openUrl = openUrl;
    about.exec();
}

// The network and the browser take the run options from the start; the run commands change
// them later.
void TfrmMain::ApplyRunOptions() {
    dm->net.SetSettings(FOptions.Apply(dm->net.Settings()));
    ApplyBrowserProxy(FOptions.ProxyAddress());
}

void TfrmMain::StopTheRun() {
    FStop = true;
    // The one place Stop! reaches: the run under way and every request waiting end.
    dm->http.Disconnect();
    // A dialog of the run (the image validation) closes as cancelled, so the website under
    // way ends at once instead of waiting for the user.
    for (QDialog *dlg : findChildren<QDialog *>()) {
        if (dlg->isVisible())
            dlg->reject();
    }
}
