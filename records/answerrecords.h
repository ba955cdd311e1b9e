#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "records/outcomeclasses.h"
#include "records/siteanswer.h"

class Query;

// What the last submission of a product to a website answered (tables outcomeclass and
// answers, on the query given): its class with the field it names and the address of the
// item it made, and the answer page itself, compressed. The pages kept are at most 200 MB in
// all: beyond that the oldest go. Database errors pass through.

// The most the answer pages take in all.
inline constexpr long long kMaxAnswerBytes = 200LL << 20;

// Writes the class and the answer of a finished submission, replacing those of the last
// one, inside the caller's transaction; drops the oldest pages beyond the limit.
void WriteOutcomeRecords(Query &q, long long pid, long long wid, OutcomeClass cls,
                         const std::string &field, const std::string &item,
                         const SiteAnswer &answer);
// Forgets what the last submission of a product to a website told: its outcome text, class
// and answer page (a new submission starts, or its flag is reset).
void ForgetOutcomeRecords(Query &q, long long pid, long long wid);

struct StoredClass {
    OutcomeClass cls = OutcomeClass::None;
    std::string field;
    std::string item;
};
// A product's classes, by website.
std::unordered_map<long long, StoredClass> LoadClasses(Query &q, long long pid);

struct StoredAnswer {
    std::string url;  // the address that gave it
    int status = 0;
    std::string at;  // when, local time, "YYYY-MM-DD HH:MM:SS"
    std::string contentType;
    bool cut = false;  // only its start was kept
    std::string page;  // as the website sent it (its start)
    StoredClass cls;
};
// The answer kept for a product's submission to a website; nothing when none is.
std::optional<StoredAnswer> LoadAnswer(Query &q, long long pid, long long wid);

// Drops the oldest answer pages until those left take at most maxBytes.
void PruneAnswers(Query &q, long long maxBytes = kMaxAnswerBytes);

// The same on the data module's connection (records/dmwrappers.cpp).
void WriteOutcomeRecords(long long pid, long long wid, OutcomeClass cls, const std::string &field,
                         const std::string &item, const SiteAnswer &answer);
std::unordered_map<long long, StoredClass> LoadClasses(long long pid);
std::optional<StoredAnswer> LoadAnswer(long long pid, long long wid);
void PruneAnswers(long long maxBytes = kMaxAnswerBytes);
