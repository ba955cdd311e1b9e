#pragma once

#include <string>

#include "engine/parallelrun.h"
#include "records/catalog.h"

// The rules of the submission and registration runs that every front end shares (the main
// window and the command line): which websites a run sends to, what it reads for them, and
// what it writes when they end. Database errors pass through.

// A submission sends nothing to a website marked by hand or unavailable, nor to one the
// product already has a log row for (success, failure or in doubt).
bool SubmitSkips(const RunRow &row);
// A registration sends nothing to a website without membership, already registered, or
// whose registration is in doubt.
bool RegisterSkips(const RunRow &row);

// What a submission sends to a website: nothing (no plan) when it is skipped, else its login
// and submit URLs read from one snapshot of the file. A website without submit URL is sent
// (its login URLs) but nothing is recorded for it.
RunSite PrepareSubmit(const RunRow &row, long long uid, long long pid);
// What a registration sends: nothing when it is skipped or (noUrl set) when the website has
// no registration URL.
RunSite PrepareRegister(const RunRow &row, long long uid, bool *noUrl = nullptr);

// The log's flag and reason of a finished submission: 1 and "" for a success, 3 for one in
// doubt (its data went out, no answer came), else 2; the reason as the user reads it.
int SubmitFlg(const SiteOutcome &outcome);
std::string SubmitReason(const SiteOutcome &outcome);

// Writes a submission's outcome over its mark.
void WriteSubmitResult(long long pid, long long wid, const SiteOutcome &outcome);
// Removes a registration's mark; a success stores tag with the registered bit.
void WriteRegisterResult(long long uid, long long wid, long long tag, const SiteOutcome &outcome);

// The reason of a website that was not sent because its mark could not be written.
std::string NotSentReason(const std::string &error);
