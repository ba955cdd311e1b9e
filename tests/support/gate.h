#pragma once

#include <condition_variable>
#include <mutex>

// A server handler holds its answer at the gate until the test opens it: a slow answer
// without sleeps.
class Gate {
  public:
    void Open() {
        std::lock_guard<std::mutex> lock(m_);
        open_ = true;
        cv_.notify_all();
    }
    // Holds the answers again (for a test that runs several cases on one server).
    void Close() {
        std::lock_guard<std::mutex> lock(m_);
        open_ = false;
    }
    void Wait() {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [this] { return open_; });
    }

  private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};
