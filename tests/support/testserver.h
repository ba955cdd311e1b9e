#pragma once

#include <httplib.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One part of a multipart body as the server's parser read it.
struct RecordedPart {
    std::string name, filename, contentType, content;
};

// One request as the server received it.
struct RecordedRequest {
    std::string method;
    std::string target;  // path and query exactly as sent
    std::string body;    // empty for a multipart body, which is read into parts
    httplib::Headers headers;
    std::vector<RecordedPart>
        parts;  // a multipart body's, ordered by name as the parser keeps them
    // When the server took it in: what tests of waits and gaps read.
    std::chrono::steady_clock::time_point at;
    std::string Header(const std::string &name) const;
};

// An in-process HTTP or HTTPS server on 127.0.0.1 with a free port. Register handlers
// with Get/Post before Start(); every request to a registered route is recorded.
class TestServer {
  public:
    enum class Cert { None, Trusted, Rogue };  // None: plain HTTP

    explicit TestServer(Cert cert = Cert::None);
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    void Get(const std::string &pattern, httplib::Server::Handler handler);
    void Post(const std::string &pattern, httplib::Server::Handler handler);
    httplib::Server &Raw() { return *server_; }

    void Start();
    void Stop();

    // "http://127.0.0.1:PORT" + path, or "https://localhost:PORT" + path.
    std::string Url(const std::string &path = "/") const;
    int Port() const { return port_; }

    std::vector<RecordedRequest> Requests() const;
    void ClearRequests();

    // The CA that signed the trusted server certificate.
    static std::string CaFile();

  private:
    httplib::Server::Handler Recording(httplib::Server::Handler handler);

    std::unique_ptr<httplib::Server> server_;
    bool tls_ = false;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
};
