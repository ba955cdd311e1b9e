#include "tests/support/testserver.h"

#include <chrono>
#include <stdexcept>

#ifndef QM_TEST_CERTS
#error QM_TEST_CERTS must name the folder of the test certificates
#endif

namespace {
std::string CertPath(const std::string &name) {
    return std::string(QM_TEST_CERTS) + "/" + name;
}
}  // namespace

std::string RecordedRequest::Header(const std::string &name) const {
    // A missing header and an empty one both give an empty string.
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

TestServer::TestServer(Cert cert) : tls_(cert != Cert::None) {
    if (cert == Cert::None) {
        server_ = std::make_unique<httplib::Server>();
    } else {
        const std::string prefix = cert == Cert::Trusted ? "trusted" : "rogue";
        server_ = std::make_unique<httplib::SSLServer>(CertPath(prefix + "-server.pem").c_str(),
                                                       CertPath(prefix + "-server.key").c_str());
    }
    if (!server_->is_valid())
        throw std::runtime_error("test server cannot start");
}

TestServer::~TestServer() {
    Stop();
}

httplib::Server::Handler TestServer::Recording(httplib::Server::Handler handler) {
    return [this, handler](const httplib::Request &req, httplib::Response &res) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back({req.method,
                                 req.target,
                                 req.body,
                                 req.headers,
                                 {},
                                 std::chrono::steady_clock::now()});
            for (const auto &[name, part] : req.files)
                requests_.back().parts.push_back(
                    {part.name, part.filename, part.content_type, part.content});
        }
        handler(req, res);
    };
}

void TestServer::Get(const std::string &pattern, httplib::Server::Handler handler) {
    server_->Get(pattern, Recording(std::move(handler)));
}

void TestServer::Post(const std::string &pattern, httplib::Server::Handler handler) {
    server_->Post(pattern, Recording(std::move(handler)));
}

void TestServer::Start() {
    // Binding on the calling thread makes the port known, and a failure throwable, before the
    // listening thread exists.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        throw std::runtime_error("test server cannot bind");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Returns once the server is running, so a Stop right after Start finds a server to stop.
    while (!server_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void TestServer::Stop() {
    // A second call, such as the destructor's after an explicit Stop, finds no thread and does
    // nothing.
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

std::string TestServer::Url(const std::string &path) const {
    return (tls_ ? "https://localhost:" : "http://127.0.0.1:") + std::to_string(port_) + path;
}

std::vector<RecordedRequest> TestServer::Requests() const {
    // Returns a copy, so later requests do not change what the test is looking at.
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void TestServer::ClearRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
}

std::string TestServer::CaFile() {
    return CertPath("trusted-ca.pem");
}
