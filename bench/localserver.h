#pragma once

// An HTTP server for the benchmarks on 127.0.0.1 at a free port, on a thread of its own from
// Start() until it is destroyed. Settings and routes go on Raw() before Start().
#include <httplib.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace bench {

class LocalServer {
  public:
    LocalServer() = default;
    ~LocalServer() {
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }
    LocalServer(const LocalServer &) = delete;
    LocalServer &operator=(const LocalServer &) = delete;

    httplib::Server &Raw() { return server_; }

    // Listens and returns once the server takes requests.
    void Start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0)
            throw std::runtime_error("bench server cannot bind");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace bench
