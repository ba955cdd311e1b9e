/*
 * Turns blocked process signals into one callback on the Qt event loop. The constructor blocks
 * them and opens a descriptor, Watch attaches a notifier to it, and the first arrival closes the
 * descriptor, unblocks the signals and calls back.
 */
#include "cli/stopsignals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <stdexcept>

namespace {

sigset_t StopSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

StopSignals::StopSignals() {
    const sigset_t set = StopSet();
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0)
        throw std::runtime_error("cannot block the stop signals");
    fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0) {
        // The destructor does not run when a constructor throws, so the block is undone here.
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        throw std::runtime_error("cannot watch the stop signals");
    }
}

StopSignals::~StopSignals() {
    notifier_.reset();
    if (fd_ >= 0)
        close(fd_);
}

void StopSignals::Watch(std::function<void()> onStop) {
    onStop_ = std::move(onStop);
    if (fd_ < 0 || notifier_)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Arrived(); });
}

void StopSignals::Arrived() {
    signalfd_siginfo info{};
    bool any = false;
    // Reads until the non-blocking descriptor is empty: a signal left pending would take effect as
    // soon as the set is unblocked below.
    while (read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
        any = true;
    if (!any)
        return;
    // Once is a request; a second signal takes its usual effect and ends the program.
    notifier_->setEnabled(false);
    close(fd_);
    fd_ = -1;
    const sigset_t set = StopSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    if (onStop_)
        onStop_();
}
