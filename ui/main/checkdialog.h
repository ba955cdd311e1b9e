#pragma once

#include <QDialog>
#include <memory>
#include <optional>
#include <vector>

#include "check/formcompare.h"
#include "check/sitecheck.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

// "Website > Check Websites...": the websites of the chosen templet fetched politely and in
// parallel, and a review table of what each one's live forms are against the learned ones
// (Unchanged, Changed: what, Gone, Unreachable). "Learn Again" learns the chosen row's
// changed forms again, keeping what the user set for the fields that remain. Checking starts
// when the dialog opens; closing it stops the check.
class CheckDialog : public QDialog {
    Q_OBJECT
  public:
    CheckDialog(std::vector<CheckSite> sites, CheckLimits limits, QWidget *owner = nullptr);
    ~CheckDialog() override;

    enum Column { colName = 0, colAddress, colState };

    // Starts the check (the dialog does it once it shows).
    void Start();
    bool Checking() const { return check_ != nullptr; }
    int RowCount() const { return static_cast<int>(sites_.size()); }
    // A row's finding, once its website is checked.
    const std::optional<SiteFinding> &Finding(int row) const;

    void btnStopClick();
    // Learn Again for the chosen row.
    void btnLearnClick();
    void reject() override;

    QLabel *lblNote;
    QTableWidget *twRows;
    QProgressBar *pbCheck;
    QPushButton *btnStop;
    QPushButton *btnLearn;
    QPushButton *btnClose;
    QPushButton *btnHelp;

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void SiteStarted(std::size_t row);
    void SiteDone(std::size_t row, const SiteFinding &finding);
    void Finished();
    void RowChosen();
    void ShowSummary();

    std::vector<CheckSite> sites_;
    CheckLimits limits_;
    std::vector<std::optional<SiteFinding>> findings_;
    std::vector<bool> learned_;
    std::unique_ptr<SiteCheck> check_;
    bool started_ = false;
    int done_ = 0;
};
