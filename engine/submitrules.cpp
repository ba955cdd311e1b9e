#include "engine/submitrules.h"

#include "app/udm.h"
#include "app/upublic.h"
#include "engine/siteplan.h"
#include "records/answerrecords.h"
#include "records/runlog.h"
#include "store/readtxn.h"

bool SubmitSkips(const RunRow &row) {
    return GetBit(row.tag, 3) || GetBit(row.tag, 4) || row.flg != 0;
}

bool RegisterSkips(const RunRow &row) {
    return !GetBit(row.tag, 1) || GetBit(row.tag, 2) || row.regInDoubt;
}

RunSite PrepareSubmit(const RunRow &row, long long uid, long long pid) {
    RunSite site;
    site.wid = row.wid;
    site.name = row.name;
    if (SubmitSkips(row))
        return site;
    // The login and the submission read one snapshot of the file.
    ReadTransaction snapshot(dm->conn);
    SitePlan plan = ReadSubmitPlan(row.wid, uid, pid);
    snapshot.End();
    // Without a submit URL there is nothing to log (its login URLs are still sent).
    site.recorded = !plan.main.empty();
    site.plan = std::move(plan);
    return site;
}

RunSite PrepareRegister(const RunRow &row, long long uid, bool *noUrl) {
    if (noUrl)
        *noUrl = false;
    RunSite site;
    site.wid = row.wid;
    site.name = row.name;
    if (RegisterSkips(row))
        return site;
    ReadTransaction snapshot(dm->conn);
    SitePlan plan = ReadRegisterPlan(row.wid, uid);
    snapshot.End();
    if (plan.main.empty()) {
        // Without a registration URL nothing is sent, so the website is not registered.
        if (noUrl)
            *noUrl = true;
        return site;
    }
    site.plan = std::move(plan);
    return site;
}

int SubmitFlg(const SiteOutcome &outcome) {
    if (outcome.inDoubt)
        return kLogSending;
    return outcome.result == 1 ? 1 : 2;
}

std::string SubmitReason(const SiteOutcome &outcome) {
    // "Stop!" makes the request under way fail: the user's stop is the reason.
    return outcome.result == 1 ? std::string() : outcome.Reason();
}

void WriteSubmitResult(long long pid, long long wid, const SiteOutcome &outcome) {
    WriteSubmitOutcome(pid, wid, SubmitFlg(outcome), outcome.address, SubmitReason(outcome));
    WriteOutcomeRecords(pid, wid, outcome.cls, outcome.clsField, outcome.item, outcome.answer);
}

void WriteRegisterResult(long long uid, long long wid, long long tag, const SiteOutcome &outcome) {
    WriteRegisterOutcome(uid, wid, outcome.result == 1, SetBit(tag, 2, true), outcome.inDoubt);
}

std::string NotSentReason(const std::string &error) {
    return "Nothing was sent: the run could not be recorded (" + error + ")";
}
