#pragma once

// The main window's statements on websites and the submission log, all on dm->qryM.
// Database errors are not caught here.

// Deletes a website with everything that refers to it, in this order: its log rows, the
// option rows of its elements, its elements, its URLs, the website row.
void DeleteWebsite(long long wid);

// Stores a website's whole state bit set.
void StoreSiteTag(long long wid, long long tag);

// Writes one submission log row dated today: flg 1 success, 2 failure.
void WriteSubmitLog(long long pid, long long wid, int flg);

// True when the website has at least one URL of the action type.
bool HasSiteUrls(long long wid, int actType);

// Forgets a product's submission to a website (its log rows with swi 1).
void DeleteSubmitLog(long long pid, long long wid);

// The state after "Reset Registry State": the registered bit (2) cleared, the membership
// bit and the user's by-hand and unavailable marks kept.
constexpr long long ResetRegTag(long long tag) {
    return tag & ~2LL;
}
