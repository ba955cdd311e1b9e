#pragma once

#include <chrono>
#include <functional>

// Lets a long loop run pending window events at a steady rate instead of after every small
// step: Tick() after each step runs the callback only when the interval has passed since it
// last ran, so the window repaints and takes commands (such as "Stop!") a few dozen times a
// second however fast the steps are.
class EventThrottle {
  public:
    using Clock = std::chrono::steady_clock;

    EventThrottle(Clock::duration interval, std::function<void()> process,
                  std::function<Clock::time_point()> now = &Clock::now);

    // Runs the callback when it never ran or the interval has passed since it last ran.
    void Tick();

  private:
    Clock::duration interval_;
    std::function<void()> process_;
    std::function<Clock::time_point()> now_;
    bool ran_ = false;
    Clock::time_point last_;
};

// About 30 repaints a second.
constexpr std::chrono::milliseconds kRepaintInterval{33};
