#include "app/eventthrottle.h"

#include <utility>

EventThrottle::EventThrottle(Clock::duration interval, std::function<void()> process,
                             std::function<Clock::time_point()> now)
    : interval_(interval), process_(std::move(process)), now_(std::move(now)) {}

void EventThrottle::Tick() {
    if (ran_ && now_() - last_ < interval_)
        return;
    process_();
    // Timed from the end of the callback: however long the events take, the loop keeps at
    // least the interval for its own work.
    ran_ = true;
    last_ = now_();
}
