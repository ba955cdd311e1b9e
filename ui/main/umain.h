#pragma once

#include <QMainWindow>
#include <QTreeWidgetItem>
#include <QUrl>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/outcomeclass.h"
#include "engine/runoptions.h"
#include "ui/common/elidedlabel.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QSplitter;
class QTreeWidget;
class ParallelRun;
class EventThrottle;
class SiteRunJob;

// The data of one navigation tree node: a templet node has pid 0.
struct TNaviData {
    long long pid = 0;
    long long tid = 0;
    long long utid = 0;
    long long uid = 0;
};

// The data of one website list row.
struct TWSite {
    long long wid = 0;
    long long tag = 0;  // wsit.tag: 1 membership, 2 registered, 3 by hand, 4 unavailable
    int flg = 0;        // the chosen product's log: 0 none, 1 success, 2 failure, 3 in doubt
    std::string url;
    bool regInDoubt = false;  // a registration was under way when the program ended
    // What the chosen product's last outcome meant, and the field it names.
    OutcomeClass cls = OutcomeClass::None;
    std::string clsField = {};
};

// A tree node, owning its TNaviData.
class NaviItem : public QTreeWidgetItem {
  public:
    explicit NaviItem(const TNaviData &d) : data(d) {}
    TNaviData data;
};

// A website list row, owning its TWSite.
class SiteItem : public QTreeWidgetItem {
  public:
    explicit SiteItem(const TWSite &s) : site(s) {}
    TWSite site;
};

// Columns of the website list.
enum TSiteColumn { colName = 0, colMember = 1, colSubmission = 2, colNotes = 3 };

// The program's main window; closing it ends the program. It opens where the user left it
// (size, place, splitter and column widths are kept per user), the first time at a size
// that shows the website list's columns, centred on the screen.
class TfrmMain : public QMainWindow {
    Q_OBJECT
  public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    void LoadNavi();
    // Refills the tree and chooses keep's product again when it still exists; otherwise
    // chooses as LoadNavi does.
    void LoadNavi(const TNaviData &keep);
    SiteItem *FindSiteItem(long long wid) const;
    void ShowMsg(const QString &text);
    // Panel 2: the chosen product's successes, failures and websites, counted from the list's
    // rows, so that it always agrees with the list; empty without a chosen product.
    void ShowCounts();
    // A run or a single-website command begins and ends: only "Stop!" stays enabled in
    // between, and a close asked for during it happens after it.
    void BeginRun(bool batch, int total);
    void EndRun();
    void AppHint(const QString &hint);

    // Per-row operations of the batch runs.
    int SubmitSite(SiteItem *row);
    int RegisterSite(SiteItem *row);
    void ResetSubmitFlg(SiteItem *row);
    void ResetRegState(SiteItem *row);

    SiteItem *SiteRow(int pos) const;
    std::vector<SiteItem *> AllRows() const;
    // The run options of this window ("Action > Run Options..." keeps them per user).
    const RunOptions &Options() const { return FOptions; }
    void SetRunOptions(const RunOptions &options);
    SiteItem *SelectedSite() const;
    const TNaviData &Current() const { return FCurrent; }
    bool Running() const { return FRunning; }

    // Hands an address to the desktop, with a message box when no program could be started
    // for it; tests replace it to see what would be opened.
    std::function<void(const QUrl &)> openUrl;
    // Asks where to save the run report; empty when the user cancelled. Tests replace it.
    std::function<QString()> askReportFile;
    // Asks for a websites file to write (save) or to read; empty when the user cancelled.
    // Tests replace it.
    std::function<QString(bool save)> askSitesFile;
    // Why the last SubmitSite failed ("" after a success or a skip).
    const std::string &LastReason() const { return FLastReason; }

    // Components.
    QSplitter *spV;
    QWidget *pnlLeft;
    QLabel *pnlTitle;
    QTreeWidget *tvNavi;
    QWidget *pnlSites;
    QTreeWidget *lvSites;
    QLabel *sbPanel1;
    QLabel *sbPanel2;
    // The message panel: a text too long for it is cut short, and whole in its tool tip.
    ElidedLabel *sbPanel3;
    QProgressBar *pbRun;
    QMenu *pmSites;

    QAction *miExportReport;
    QAction *miExportSites;
    QAction *miImportSites;
    QAction *miExit;
    QAction *miProdTemp;
    QAction *miProd;
    QAction *miProdData;
    QAction *miAddSite;
    QAction *miAddList;
    QAction *miCheckSites;
    QAction *miModifySite;
    QAction *miDupSite;
    QAction *miDelSite;
    QAction *miSubmit;
    QAction *miRegister;
    QAction *miResetRegState;
    QAction *miResetSubmitFlg;
    QAction *miRunOptions;
    QAction *miTopic;
    QAction *miStepByStep;
    QAction *miHome;
    QAction *miAbout;
    QAction *miStop;
    QAction *pmiOpenWebsite;
    QAction *pmiShowAnswer;
    QAction *pmiSubmit;
    QAction *pmiRegister;
    QAction *pmiResetRegState;
    QAction *pmiReset;
    QAction *pmiByHand;
    QAction *pmiUnavailable;

  public slots:
    void tvNaviChange(QTreeWidgetItem *node);
    void miExportReportClick();
    void miExportSitesClick();
    void miImportSitesClick();
    void miExitClick();
    void miProdTempClick();
    void miProdClick();
    void miProdDataClick();
    void miAddSiteClick();
    void miAddListClick();
    void miCheckSitesClick();
    void miModifySiteClick();
    void miDupSiteClick();
    void miDelSiteClick();
    void pmiOpenWebsiteClick();
    void pmiShowAnswerClick();
    void pmiByHandClick();
    void pmiUnavailableClick();
    void miSubmitClick();
    void miRegisterClick();
    void miResetRegStateClick();
    void miResetSubmitFlgClick();
    void miRunOptionsClick();
    void miStopClick();
    void pmiSubmitClick();
    void pmiRegisterClick();
    void pmiResetRegStateClick();
    void pmiResetClick();
    void miTopicClick();
    void miStepByStepClick();
    void miHomeClick();
    void miAboutClick();

  protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    void FormCreate();
    void BuildLayout();
    void BuildMenus();
    // Keys beside the menus: F1 for this window's help, Enter on a website row.
    void BuildKeys();
    void CentreOnScreen();
    // The size, place, splitter and column widths that the user left, or the first ones.
    void RestoreWindowState();
    void SaveWindowState() const;
    // After a dialog: the website row it edited stays the selected row, in view.
    void KeepSiteRowInView(SiteItem *row);
    void lvSitesMouseDown(Qt::MouseButton button, const QPoint &pos);
    void lvSitesDblClick();
    void ToggleMark(int bit);
    // LoadNavi after the templet and product editors.
    void ReloadNaviAfterEditor();
    void ClearSiteList();
    // A complete row, indexed by its wid but not yet in the list.
    SiteItem *NewSiteRow(const TWSite &site, const QString &name);
    void AddSiteRow(const TWSite &site, const QString &name);
    void EditSite(SiteItem *row);
    // Runs a job over its rows, several websites at a time unless one is asked for; returns
    // when every row is done.
    // False when the run stopped because the database could not be written (the user was
    // told).
    bool RunSites(SiteRunJob &job, int atATime);
    // Gives the network the proxy and retries of the run options: every request of the
    // program takes them (Get Element and Add from list too), not only runs.
    void ApplyRunOptions();
    void SetCommandsEnabled(bool on);
    // Ends the run under way: the request fails at once, an open dialog of the run is
    // cancelled, and the loop ends after the website under way.
    void StopTheRun();

    TNaviData FCurrent;
    std::string FLastReason;
    bool FStop = false;
    bool FRunning = false;
    ParallelRun *FRun = nullptr;  // the run under way
    RunOptions FOptions = RunOptions::Load();
    bool FCloseAfterRun = false;
    // Every command but "Stop!": disabled while a run is under way.
    std::vector<QAction *> FCommands;
    // wid -> its row, so that loading a product's log stays linear in the list size.
    std::unordered_map<long long, SiteItem *> FSiteIndex;
    // Set during a batch run: pending events run at a limited rate instead of at every
    // ShowMsg.
    EventThrottle *FEvents = nullptr;
};
