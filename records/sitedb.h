#pragma once

#include <string>
#include <unordered_map>

class Connection;
class Query;

// The main window's statements on websites and the submission log, on the query or the
// connection given. Database errors are not caught here.

// Deletes a website with everything that refers to it, in this order: its log rows and
// outcome texts, the option rows and page meta of its elements, its elements, its URLs'
// success checks and form encodings, its URLs, the website row. All or nothing.
void DeleteWebsite(Connection &conn, long long wid);

// Stores a website's whole state bit set.
void StoreSiteTag(Query &q, long long wid, long long tag);

// Writes one submission log row dated today (flg 1 success, 2 failure) and, in the same
// transaction, the outcome kept for the product and website: the address of the last
// request and the reason of a failure.
void WriteSubmitLog(Connection &conn, long long pid, long long wid, int flg,
                    const std::string &address = {}, const std::string &reason = {});

// The outcome texts of a product's last submissions, by website.
std::unordered_map<long long, std::string> LoadReasons(Query &q, long long pid);

// Forgets a product's submission to a website (its log rows with swi 1, its outcome, its
// class and its answer page).
void DeleteSubmitLog(Connection &conn, long long pid, long long wid);

// The state after "Reset Registry State": the registered bit (2) cleared, the membership
// bit and the user's by-hand and unavailable marks kept.
constexpr long long ResetRegTag(long long tag) {
    return tag & ~2LL;
}

// The same on the data module's connection (records/dmwrappers.cpp).
void DeleteWebsite(long long wid);
void StoreSiteTag(long long wid, long long tag);
void WriteSubmitLog(long long pid, long long wid, int flg, const std::string &address = {},
                    const std::string &reason = {});
std::unordered_map<long long, std::string> LoadReasons(long long pid);
void DeleteSubmitLog(long long pid, long long wid);
