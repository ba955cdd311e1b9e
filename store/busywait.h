#pragma once

#include <chrono>
#include <functional>

struct sqlite3;

// How a statement waits for a lock that another program holds on the database: up to
// kLimit in short sleeps, running the event pump between them so that windows repaint and
// "Stop!" stays usable; after that the statement fails with "database is locked".
class BusyWait {
  public:
    static constexpr std::chrono::milliseconds kLimit{5000};
    static constexpr int kSleepMs = 10;

    // Makes db wait this way; the object must outlive the connection's use of it.
    void Install(sqlite3 *db);

    void SetEventPump(std::function<void()> pump) { pump_ = std::move(pump); }
    // How long a statement waits (kLimit unless a test wants a failure sooner).
    void SetLimit(std::chrono::milliseconds limit) { limit_ = limit; }
    // True while the pump runs inside a wait: a statement started then would re-enter the
    // waiting connection.
    bool Waiting() const { return waiting_; }

  private:
    static int Callback(void *self, int count);

    std::function<void()> pump_;
    std::chrono::milliseconds limit_ = kLimit;
    std::chrono::steady_clock::time_point start_;
    bool waiting_ = false;
};
