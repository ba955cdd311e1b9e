/*
 * Gives SQLite a busy handler that sleeps briefly and runs the event pump until the limit has
 * passed.
 */
#include "store/busywait.h"

#include <sqlite3.h>

void BusyWait::Install(sqlite3 *db) {
    sqlite3_busy_handler(db, &BusyWait::Callback, this);
}

int BusyWait::Callback(void *self, int count) {
    auto *wait = static_cast<BusyWait *>(self);
    const auto now = std::chrono::steady_clock::now();
    // SQLite passes 0 on the first call for a lock, so each wait restarts the clock.
    if (count == 0)
        wait->start_ = now;
    else if (now - wait->start_ >= wait->limit_)
        return 0;
    sqlite3_sleep(kSleepMs);
    if (wait->pump_ && !wait->waiting_) {
        wait->waiting_ = true;
        struct Reset {
            bool &flag;
            ~Reset() { flag = false; }
        } reset{wait->waiting_};
        wait->pump_();
    }
    return 1;
}
