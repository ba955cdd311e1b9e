#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/httptypes.h"

// Every request of the program goes through one network thread that drives a libcurl multi
// handle: many requests in flight at once, with no thread per request and one connection
// cache for all of them. Each session (a website) keeps its own cookies for the loop's life,
// so two websites on one host never share a login. Redirects are followed here, one hop at a
// time, by the rules of RedirectDecide; transient failures are tried again when the request
// asks for it; a connect limit and a stall limit end a request that would wait forever. A
// host that answered 429 or 503 with a Retry-After gets no request of any session before
// the time it asked for.
//
// Start, Cancel, CancelAll and Post may be called from any thread; the done callbacks and
// posted tasks run on the network thread, in order, and must not block.
class TransferLoop {
  public:
    using Done = std::function<void(HttpResponse)>;
    using Clock = std::chrono::steady_clock;
    using WallClock = std::chrono::system_clock;

    explicit TransferLoop(NetSettings settings = {});
    ~TransferLoop();
    TransferLoop(const TransferLoop &) = delete;
    TransferLoop &operator=(const TransferLoop &) = delete;

    // Applies to the requests started afterwards.
    void SetSettings(const NetSettings &settings);
    NetSettings Settings() const;

    // Starts a request with the cookies of session; returns its id. done runs exactly once.
    std::uint64_t Start(const std::string &session, HttpRequest request, Done done);
    // Ends a request at once; its done gets cancelled set. No effect on an ended one.
    void Cancel(std::uint64_t id);
    // Ends every request under way or waiting to be tried again.
    void CancelAll();
    // Forgets a session's cookies once none of its requests is left; a later request of
    // the session starts without cookies.
    void EndSession(const std::string &session);

    // The hosts ("host:port", as WebOrigin::HostKey) that asked to be left alone, with the
    // time they asked for; only those still to come. Any thread.
    std::map<std::string, WallClock::time_point> HostWaits() const;
    std::optional<WallClock::time_point> HostWait(const std::string &host) const;
    // A wait known from before (an earlier run): no request goes to host before until. A
    // later time than one known already wins. Any thread.
    void SetHostWait(const std::string &host, WallClock::time_point until);

    // Runs task on the network thread, after the tasks posted before it.
    void Post(std::function<void()> task);
    // Runs work on one of the loop's worker threads: reading a page, which may take seconds
    // on a large one, must never hold up the network thread (other transfers, Stop!). work
    // hands its result back itself, by Post. Work still waiting when the loop ends is
    // dropped; any thread may call it.
    void RunAside(std::function<void()> work);
    bool OnLoopThread() const { return std::this_thread::get_id() == thread_.get_id(); }

  private:
    struct Impl;
    void Run();
    void Wake();
    void Work();

    std::unique_ptr<Impl> impl_;
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
    NetSettings settings_;
    std::atomic<bool> quit_{false};
    std::atomic<std::uint64_t> nextId_{1};
    std::thread thread_;

    mutable std::mutex hostMutex_;
    std::map<std::string, WallClock::time_point> hostWaits_;

    // The worker threads, started at the first work.
    std::mutex workMutex_;
    std::condition_variable workReady_;
    std::deque<std::function<void()>> work_;
    std::vector<std::thread> workers_;
    bool workEnding_ = false;
};
