#pragma once

#include <QString>
#include <string>
#include <vector>

#include "app/eventthrottle.h"
#include "engine/runjob.h"

class TfrmMain;
class SiteItem;

// What a run shows in the main window: the rows' cells and tips, the message panel and the
// progress bar. The run itself (what is sent, written and counted) is the engine's.
class WindowRunView : public RunView {
  public:
    WindowRunView(TfrmMain &frm, RunKind kind, std::vector<SiteItem *> rows);

    // The rows as a run walks them.
    std::vector<RunRow> Rows() const;

    void Started(const RunSite &site) override;
    void Progress(const RunSite &site, int step, int steps) override;
    void Waiting(const RunSite &site, const std::string &why) override;
    void Ended(const RunSite &site, const RowEnd &end) override;
    void AskImage(const RunSite &site, const std::string &logUrl, const std::string &imgUrl,
                  std::function<void(std::optional<std::string>)> answer) override;

  private:
    SiteItem *Row(const RunSite &site) const {
        return rows_.at(static_cast<std::size_t>(site.pos));
    }
    // Chooses a row and shows it, unless an image dialog names another row now.
    void ShowRow(SiteItem *row);
    void SubmitEnded(SiteItem *row, const RowEnd &end, bool recorded);
    void RegisterEnded(SiteItem *row, const RowEnd &end);

    TfrmMain &frm_;
    RunKind kind_;
    std::vector<SiteItem *> rows_;
    int handled_ = 0;
    // The status bar's counts walk the whole list: at most at the repaint rate, and the run's
    // end shows the last ones.
    EventThrottle counts_;
    bool prompting_ = false;  // an image dialog is open: its website stays the chosen row
};

// The cell of a website whose outcome is in doubt.
QString InDoubtText(const QString &sep);
