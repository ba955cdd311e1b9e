#pragma once

#include <QDialog>
#include <QSize>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "browser/learnpage.h"
#include "engine/parallelrun.h"
#include "importlist/listrow.h"
#include "importlist/liststore.h"
#include "records/siterecord.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class PageFetcher;

// "Website > Add Websites from List...": the user pastes or loads a list of addresses, the
// program fetches their pages several at a time and learns a form of each, and a review
// table shows what was found. "Create" stores the ticked websites in one transaction under
// the chosen product templet. Addresses already stored are flagged and never stored twice.
class TfrmAddList : public QDialog {
    Q_OBJECT
  public:
    // tid: the templet chosen first (the main window's); limits: how many pages are fetched
    // at once, and of them on one host.
    TfrmAddList(long long tid, RunLimits limits, QWidget *owner = nullptr);
    ~TfrmAddList() override;

    // The websites stored by this dialog ("Create", or opened in the website dialog), as
    // stored, in the order they were stored.
    const std::vector<SiteCopy> &Created() const { return FCreated; }
    // The row records, in the table's order.
    const ListRow &Row(int pos) const { return *FRows.at(static_cast<std::size_t>(pos)); }
    int RowCount() const { return static_cast<int>(FRows.size()); }
    bool Loading() const;

    // Asks for a list file to read; empty when the user cancelled. Tests replace it.
    std::function<QString()> askListFile;

    enum Column { colName = 0, colAddress, colForm, colFields, colUnsure, colProblems };

    // The size the dialog asks for: room for 15 rows and more of the table on a screen of
    // 1600 by 1000 (it opens at most at 90% of its screen).
    static QSize WantedSize();

    QLabel *lblNote;
    QPlainTextEdit *edtList;
    QPushButton *btnLoad;
    QComboBox *cbTemplet;
    QPushButton *btnFetch;
    QProgressBar *pbFetch;
    QPushButton *btnStop;
    QTableWidget *twRows;
    QPushButton *btnOpen;
    QPushButton *btnDrop;
    QPushButton *btnAcceptUnsure;
    QPushButton *btnCreate;
    QPushButton *btnClose;
    QPushButton *btnHelp;

    void btnLoadClick();
    void btnFetchClick();
    void btnStopClick();
    void btnOpenClick();
    void btnDropClick();
    // Binds the proposals too unsure to apply of every row that is not stored yet.
    void btnAcceptUnsureClick();
    void btnCreateClick();
    // Binds (on) or unbinds the proposals too unsure to apply of row pos, as its Unsure box.
    void AcceptRowUnsure(int pos, bool on);
    // Chooses form k of the page of row pos (-1: none), as the row's combo does.
    void ChooseRowForm(int pos, int k);
    // Closing while pages load ends them; nothing more is stored.
    void reject() override;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void BuildLayout();
    void TempletChanged();
    void PageArrived(std::size_t job, ListPage page);
    void FetchFinished();
    void EndListSessions();
    void SetLoading(bool on);
    void AddTableRow(const ListRow &row);
    void ShowRow(int pos);
    void RowChecked(int pos, bool on);
    int RowOf(const ListRow *row) const;
    // Stores rows in one transaction; the rows stored meanwhile by someone else are told.
    void StoreRows(const std::vector<int> &positions);
    void ShowSummary();
    // A page whose form only its scripts show is read in a browser too, a few at a time.
    void LearnInBrowserToo(ListRow *row);
    void PumpBrowser();
    void BrowserArrived(std::size_t job, BrowserLearned learned);
    void CancelBrowser();

    ListTemplet FTemplet;
    RunLimits FLimits;
    std::vector<std::unique_ptr<ListRow>> FRows;
    std::unique_ptr<PageFetcher> FFetcher;
    // A fetch job's row and whether it is the row's login page.
    std::map<std::size_t, std::pair<ListRow *, bool>> FJobs;
    std::map<std::size_t, ListRow *> FBrowserJobs;
    std::deque<std::size_t> FBrowserQueue;
    std::size_t FBrowserNext = 0;
    int FBrowserRunning = 0;
    std::vector<SiteCopy> FCreated;
    // The addresses stored when the pages were asked for, for the addresses they lead to.
    StoredAddresses FStored;
    bool FShowing = false;  // the table is being filled: its changes are not the user's
};
