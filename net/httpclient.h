#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/httptypes.h"

class TransferLoop;

// A failed request: a transport failure (status 0) or a final status outside 200..299.
class HttpError : public std::runtime_error {
  public:
    HttpError(const std::string &what, int status) : std::runtime_error(what), status_(status) {}
    int Status() const { return status_; }

  private:
    int status_;
};

// A blocking client over the program's network thread, for the commands that wait for one
// answer (a validation image, Get Element, a test): a request blocks its caller but calls
// the event pump while it waits, so windows stay alive; Disconnect() (from a handler run by
// the pump) makes the requests under way of this client and of the clients made from it
// fail at once. Each client talks in one session: the cookies of one website, kept by the
// network thread for its life.
class HttpClient {
    struct Shared;

  public:
    static constexpr const char *kUserAgent = kHttpUserAgent;
    // The largest answers kept in memory: a validation image and a page.
    static constexpr std::size_t kMaxImageBytes = HttpRequest::kMaxImageBytes;
    static constexpr std::size_t kMaxPageBytes = HttpRequest::kMaxPageBytes;

    // A client with a network thread and cookies of its own (tools and tests).
    HttpClient();
    // A client in a session of loop.
    HttpClient(TransferLoop &loop, std::string session);
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    // A client in another session of the same loop, sharing this one's event pump and
    // Disconnect().
    std::unique_ptr<HttpClient> ForSession(const std::string &session) const;
    TransferLoop &Loop() const { return *loop_; }
    const std::string &Session() const { return session_; }

    // GET; the answer's body (text or image bytes alike). An answer longer than maxBytes
    // fails with HttpError instead of growing without bound. Throws HttpError.
    std::string Get(const std::string &url, std::size_t maxBytes = kMaxPageBytes);
    // GET whose body is thrown away as it arrives, so memory stays flat whatever its size.
    void GetDiscard(const std::string &url);
    // Any request; the answer whether it failed or not (never throws HttpError).
    HttpResponse Send(HttpRequest request);

    // The request content type sent with GET requests.
    void SetContentType(const std::string &type) { contentType_ = type; }
    const std::string &ContentType() const { return contentType_; }

    // The CA bundle that server certificates are checked against, for the whole loop (a
    // test's own CA); empty: the system's trusted roots.
    void SetCaFile(const std::string &file);

    // Called repeatedly while a request waits (the application processes window events).
    void SetEventPump(std::function<void()> pump);
    // Makes the requests under way fail at once (no effect when none is under way), and
    // stops the runs that watch this client: the one place that Stop! reaches.
    void Disconnect();
    // While it lives, stopped runs at each Disconnect() of this client or of the clients
    // made from it, on the thread that disconnects.
    class Watch {
      public:
        Watch(const HttpClient &client, std::function<void()> stopped);
        ~Watch();
        Watch(const Watch &) = delete;
        Watch &operator=(const Watch &) = delete;

      private:
        std::shared_ptr<Shared> shared_;
        int key_ = 0;
    };
    bool Busy() const { return busy_; }

  private:
    HttpClient(TransferLoop *loop, std::string session, std::shared_ptr<Shared> shared);
    std::string Perform(HttpRequest request);

    std::unique_ptr<TransferLoop> ownLoop_;
    TransferLoop *loop_;
    std::string session_;
    std::shared_ptr<Shared> shared_;
    // The request content type of the client's settings, until a caller changes it.
    std::string contentType_ = "application/x-www-form-urlencoded";
    bool busy_ = false;
};
