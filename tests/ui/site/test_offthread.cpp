// Work run off the window thread while the window thread's events go on.
#include <gtest/gtest.h>

#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>

#include "app/offthread.h"

namespace {

// The work can only end early when a timer of the window thread fires while it runs; should
// events not flow, it gives up after a while and says so.
TEST(OffWindowThread, TheWindowThreadsEventsFlowWhileTheWorkRuns) {
    std::mutex mutex;
    std::condition_variable changed;
    bool fired = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const std::lock_guard lock(mutex);
        fired = true;
        changed.notify_all();
    });
    timer.start(0);
    const std::string result = RunOffWindowThread([&] {
        std::unique_lock lock(mutex);
        const bool released =
            changed.wait_for(lock, std::chrono::seconds(30), [&fired] { return fired; });
        return std::string(released ? "released by the timer" : "no event came");
    });
    EXPECT_EQ(result, "released by the timer");
}

TEST(OffWindowThread, AnExceptionOfTheWorkIsThrownToTheCaller) {
    EXPECT_THROW(RunOffWindowThread([]() -> int { throw std::length_error("too big"); }),
                 std::length_error);
    // The caller goes on as usual afterwards.
    EXPECT_EQ(RunOffWindowThread([] { return 42; }), 42);
}

}  // namespace
