#pragma once

#include <chrono>
#include <string>
#include <vector>

class Query;
class TransferLoop;

// What runs remember of the hosts of their websites (table hostuse, on the query given): how
// many websites of a host were sent today, for the limit of websites per day, and until when a
// host asked to be left alone (Retry-After), so that the next run, also of another program,
// keeps to it. Database errors pass through.

struct HostRecord {
    std::string host;  // "host:port"
    std::chrono::system_clock::time_point waitUntil;
    int sentToday = 0;
};
std::vector<HostRecord> LoadHostRecords(Query &q);

// Gives the network the waits hosts asked for that are still to come, so that a check (or
// any request) keeps to them as a run does.
void ApplyStoredHostWaits(Query &q, TransferLoop &loop);

// Counts websites of a host sent today (a count of an earlier day starts again).
void AddHostSent(Query &q, const std::string &host, int sent);
// Takes back one website counted today that was never sent after all.
void TakeBackHostSent(Query &q, const std::string &host);
// The host asked to be left alone until then; a later time stored already is kept.
void StoreHostWait(Query &q, const std::string &host, std::chrono::system_clock::time_point until);

// The same on the data module's connection (records/dmwrappers.cpp).
std::vector<HostRecord> LoadHostRecords();
void ApplyStoredHostWaits(TransferLoop &loop);
void AddHostSent(const std::string &host, int sent);
void TakeBackHostSent(const std::string &host);
void StoreHostWait(const std::string &host, std::chrono::system_clock::time_point until);
