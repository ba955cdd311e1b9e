#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A TCP server on 127.0.0.1 whose handler writes the answer's bytes itself, for what a
// well-behaved HTTP server never does: close after reading a body, stall, trickle. Every
// request it reads whole (headers and a body of Content-Length bytes) is counted.
class RawServer {
  public:
    struct Request {
        std::string method, target, body;
        int connection = 0;  // counted from 1, in the order connections were accepted
    };
    // The connection a handler answers on.
    class Connection {
      public:
        explicit Connection(int fd) : fd_(fd) {}
        bool Send(const std::string &bytes);
        // Waits, or returns early (false) when the server stops.
        bool Pause(int ms);

      private:
        int fd_;
        friend class RawServer;
        std::atomic<bool> *stopping_ = nullptr;
    };
    // Answers one request; returns whether the connection stays open for another.
    using Handler = std::function<bool(Connection &, const Request &)>;

    explicit RawServer(Handler handler);
    ~RawServer();
    RawServer(const RawServer &) = delete;
    RawServer &operator=(const RawServer &) = delete;

    std::string Url(const std::string &path = "/") const;
    int Port() const { return port_; }
    std::vector<Request> Requests() const;
    int Count(const std::string &method) const;
    void Stop();

    // An answer with a body, kept alive or not.
    static std::string Answer(const std::string &body, bool keepAlive = true);

  private:
    void Accept();
    void Serve(int fd, int number);

    Handler handler_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::vector<int> open_;
    std::vector<std::thread> workers_;
};
