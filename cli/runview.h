#pragma once

#include "engine/runjob.h"

class ProgressLog;

// What a run of the command line shows: one line per website on the progress log (those
// that need the user's attention kept in --quiet), instead of the window's rows.
class TerminalRunView : public RunView {
  public:
    TerminalRunView(RunKind kind, ProgressLog &log) : kind_(kind), log_(log) {}

    void Started(const RunSite &site) override;
    bool ShowsProgress() const override { return false; }
    void Ended(const RunSite &site, const RowEnd &end) override;
    // Websites with an image are left out before they start; nobody could answer one.
    void AskImage(const RunSite &site, const std::string &logUrl, const std::string &imgUrl,
                  std::function<void(std::optional<std::string>)> answer) override;

    // The line of a website that ended, without its name ("" for one that says nothing).
    static std::string LineOf(RunKind kind, const RowEnd &end);

  private:
    RunKind kind_;
    ProgressLog &log_;
};
