#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

// Ctrl+C (SIGINT), SIGTERM and SIGHUP as a request to stop, delivered on the Qt event loop.
// The signals are blocked from construction and read from a signalfd, so no handler runs
// in the middle of anything: construct it before any thread starts, so every thread
// inherits the block. After the first signal they are unblocked on this thread, so a
// second one ends the program at once (the marks written before each website keep that
// safe). They stay blocked otherwise: the object lives until the program ends.
class StopSignals {
  public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    // Calls onStop on the event loop when a signal arrives (needs a QCoreApplication);
    // an empty function stops calling.
    void Watch(std::function<void()> onStop);

  private:
    void Arrived();

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void()> onStop_;
};
