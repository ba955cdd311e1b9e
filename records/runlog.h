#pragma once

#include <string>

class Connection;
class Query;

// What a run writes to the log, on the query or the connection given. A website
// is marked as being sent, committed, before its first request; its outcome then replaces
// the mark in the transaction that writes the reason. A mark left behind (the program ended
// or could not write in between) shows the website as in doubt, and runs skip it until the
// user resets it: nothing is ever sent twice without the user knowing.
// Database errors pass through.

// The flag of a log row (logs.flg) that marks a website as being sent.
inline constexpr int kLogSending = 3;
// The switch (logs.swi) of submissions, and of the marks of registrations (pid: the user).
inline constexpr int kLogSubmission = 1;
inline constexpr int kLogRegistration = 2;

// The mark of a new submission; the reason of the last one is forgotten with it.
void WriteSubmitMarker(Query &q, long long pid, long long wid);
// flg 1 success, 2 failure, 3 in doubt (the mark stays, with its reason); replaces the mark,
// or writes a new row when there is none.
void WriteSubmitOutcome(Query &q, long long pid, long long wid, int flg, const std::string &address,
                        const std::string &reason);

// Removes the mark of a submission that was never sent.
void RemoveSubmitMarker(Query &q, long long pid, long long wid);

void WriteRegisterMarker(Query &q, long long uid, long long wid);
// Removes the mark of a registration that was never sent.
void RemoveRegisterMarker(Query &q, long long uid, long long wid);
// Removes the mark (unless the registration is in doubt); on success also stores the
// website's state bits with the registered bit.
void WriteRegisterOutcome(Query &q, long long uid, long long wid, bool registered, long long newTag,
                          bool inDoubt = false);
// Forgets the registrations in doubt of a website ("Reset Registry State").
void ClearRegisterMarkers(Query &q, long long wid);

// The same on the data module's connection (records/dmwrappers.cpp).
void WriteSubmitMarker(long long pid, long long wid);
void WriteSubmitOutcome(long long pid, long long wid, int flg, const std::string &address,
                        const std::string &reason);
void RemoveSubmitMarker(long long pid, long long wid);
void WriteRegisterMarker(long long uid, long long wid);
void RemoveRegisterMarker(long long uid, long long wid);
void WriteRegisterOutcome(long long uid, long long wid, bool registered, long long newTag,
                          bool inDoubt = false);
void ClearRegisterMarkers(long long wid);

// The tool tip of a website left in doubt by a program that ended.
inline constexpr const char *kInDoubtTip =
    "The program ended while this website was being sent: check the website, then reset its "
    "flag to send again";
// The tool tip of a website left in doubt: why, when the run knew it, and what to do.
inline std::string InDoubtTip(const std::string &reason) {
    if (reason.empty())
        return kInDoubtTip;
    return reason + "; check the website, then reset its flag to send again";
}

inline constexpr const char *kRegisterInDoubtTip =
    "The program ended while this website was being registered to: check the website, then "
    "reset its registry state to register again";
