#pragma once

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
};

// The demo website: registration, login with a session cookie, a members-only form, a
// form with a validation image, a search by GET, a page with two forms and a form guarded
// by a per-session token. It listens on 127.0.0.1 only, in threads of its own.
class DemoSite {
  public:
    static constexpr int kDefaultPort = 8480;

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
