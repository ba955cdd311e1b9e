#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "importlist/listpage.h"
#include "net/httptypes.h"

class TransferLoop;

// Fetches pages on the program's network thread, a few at a time and at most perHost of
// them on one host (and port), and hands each answer to the thread that started them (a
// thread with a Qt event loop: the window thread) as it comes. Pages start in the order
// they were added, a page of a busy host waiting for its turn while others go ahead. Each
// page is fetched in the session it is given, with its cookies.
class PageFetcher {
  public:
    // Runs on the starting thread for each page, once, in the order the answers come, with
    // the page as read on a worker thread (a large page never freezes the window).
    using Arrived = std::function<void(std::size_t job, ListPage page)>;

    PageFetcher(TransferLoop &loop, int atATime, int perHost);
    // Ends the pages under way; no answer arrives afterwards.
    ~PageFetcher();
    PageFetcher(const PageFetcher &) = delete;
    PageFetcher &operator=(const PageFetcher &) = delete;

    // Adds a page to fetch; returns its job number, counted from 0.
    std::size_t Add(const std::string &session, const std::string &url);
    // Starts fetching the pages added; finished runs once after the last one arrived.
    void Start(Arrived arrived, std::function<void()> finished);
    // Ends the pages under way and starts no more; no answer arrives afterwards and
    // finished does not run.
    void Cancel();

    bool Running() const;
    std::size_t Count() const;
    std::size_t ArrivedCount() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};
