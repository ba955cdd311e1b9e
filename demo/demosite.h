#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "demo/submission.h"

struct DemoSiteOptions {
    // Serves GET /test/image-text: the characters of the validation image drawn last, so
    // that a test can answer the image. Off unless asked for.
    bool testHook = false;
    // The sample database's member account is known from the start, so that a first run
    // can log in before anyone registered.
    bool knowsDemoMember = true;
    // How long the site waits for the next bytes of a request before it drops the client.
    std::chrono::seconds readTimeout{5};
};

// The demo website: registration, login with a session cookie, a members-only form, a
// form with a validation image, a search by GET, a page with two forms and a form guarded
// by a per-session token. It listens on 127.0.0.1 only, in threads of its own.
//
// It is fair to every client and bounded: request bodies above kMaxBodyBytes are answered
// 413, as are requests with more than kMaxFormFields fields, and a body without its length
// (none given, or sent in chunks) 411; a pool of kWorkers threads and
// the read time-out keep slow or idle clients from starving others. It answers only
// requests addressed to itself (Host 127.0.0.1:PORT or localhost:PORT; another host 421,
// none 400), so that a web page cannot read it through a name that resolves to this
// computer; a method it does not serve is answered 405 with the methods it does.
class DemoSite {
  public:
    static constexpr int kDefaultPort = 8480;
    static constexpr std::size_t kMaxBodyBytes = 1 << 20;
    static constexpr std::size_t kMaxFormFields = 100;
    static constexpr int kWorkers = 64;

    explicit DemoSite(DemoSiteOptions options = {});
    ~DemoSite();
    DemoSite(const DemoSite &) = delete;
    DemoSite &operator=(const DemoSite &) = delete;

    // Starts listening on 127.0.0.1:port; port 0 takes a free one. Throws
    // std::runtime_error when the port cannot be had.
    void Start(int port = 0);
    // Stops listening and waits for the server threads; also done by the destructor.
    void Stop();

    int Port() const;
    // "http://127.0.0.1:PORT" + path.
    std::string Url(const std::string &path = "/") const;

    // What the site received, newest first (what its front page lists).
    std::vector<DemoSubmission> Received() const;
    // The characters of the validation image drawn last, for a test in the same process.
    std::string LastImageText() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
