#pragma once

// The shared workload of the run benchmarks: a local server that answers a login GET with a
// cookie and a form POST, and websites in the database that send one of each.
#include <httplib.h>

#include <mutex>
#include <string>
#include <vector>

#include "bench/localserver.h"

namespace bench {

constexpr int kSites = 500;

// The local server: answers every login with a cookie and records what it receives, so
// two loops can be checked to send the same bytes.
class BenchServer {
  public:
    BenchServer();
    BenchServer(const BenchServer &) = delete;
    BenchServer &operator=(const BenchServer &) = delete;

    std::string Base() const { return server_.Base(); }
    // What the server received since the last call, in order.
    std::vector<std::string> Take();

  private:
    void Record(const httplib::Request &req);

    std::mutex mutex_;
    std::vector<std::string> seen_;
    LocalServer server_;  // last: stopped before what its handlers use goes
};

// One request a bare loop sends: a GET address, or a POST address with its body.
struct Request {
    std::string url;
    bool post;
    std::string body;
};

// The websites in the database, and the same requests written out for a bare loop.
struct Workload {
    long long tid = 0;  // the product templet, whose user is userPid
    long long userPid = 0;
    long long productPid = 0;
    std::vector<long long> sites;
    std::vector<Request> requests;
};

// Writes kSites websites (a login GET with two elements and a submit POST with ten, five
// of them taken from the product) into dm's database, in one transaction.
Workload BuildWorkload(const std::string &base);

// RunSiteUrls for the login and the submission of every website; seconds taken.
double RunEngine(const Workload &w);

double Median(std::vector<double> values);

}  // namespace bench
