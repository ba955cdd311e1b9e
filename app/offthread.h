#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

// Work that takes long (reading a large page) runs on a thread of its own while the window
// thread keeps processing its events, so that the windows repaint and take clicks.

// Runs work on a new thread and returns when it has ended; a local event loop runs the
// calling thread's events meanwhile. An exception thrown by work is thrown here again. work
// must touch no window and nothing the window thread changes while it runs.
void RunOffWindowThread(const std::function<void()> &work);

// The same for work that returns a value.
template <typename Work>
auto RunOffWindowThread(Work &&work)
    -> std::enable_if_t<!std::is_void_v<std::invoke_result_t<Work &>>,
                        std::invoke_result_t<Work &>> {
    std::optional<std::invoke_result_t<Work &>> result;
    RunOffWindowThread(std::function<void()>([&] { result.emplace(work()); }));
    return std::move(*result);
}
