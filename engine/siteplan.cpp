#include "engine/siteplan.h"

#include "app/elementflags.h"
#include "app/udm.h"
#include "app/upublic.h"
#include "extract/formscan.h"
#include "net/weburl.h"
#include "records/runread.h"
#include "records/siteread.h"
#include "records/valuetext.h"
#include "store/dbfiles.h"
#include "store/siteengine.h"

namespace {

void ReadElements(PlanUrl &u, long long pid, std::string *failure,
                  std::vector<std::string> *secrets) {
    for (RunElementRow &row : ReadRunElements(dm->qryN, u.uid, pid)) {
        StoredElement e{std::move(row.nam), std::move(row.val), row.flg};
        // A binding the program guessed goes out only once the user has seen it.
        if (GetBit(e.flg, kFlagPreDefined) && GetBit(e.flg, kFlagGuessed) && failure &&
            failure->empty())
            *failure = "the field " + e.name +
                       " is bound by guess; accept or clear the guesses in the website dialog";
        if (GetBit(e.flg, kFlagPreDefined)) {
            if (!row.attributeExists && failure && failure->empty())
                *failure = "the field " + e.name +
                           " is bound to an attribute that no longer exists; bind it again";
            if (row.productValue)
                e.value = std::move(*row.productValue);
        }
        const bool secret =
            GetBits(e.flg, 1, 5) == KindPassword ||
            (GetBit(e.flg, kFlagPreDefined) && IsPasswordAttribute(row.attributeName));
        if (secret && secrets && !e.value.empty())
            secrets->push_back(e.value);
        const std::size_t index = u.elements.size();
        // A textarea's live bit keeps sending its stored text, as it always did: what the
        // user typed there is the point of the form.
        if (GetBit(e.flg, kFlagOnImage))
            u.images.push_back(index);
        else if (GetBit(e.flg, kFlagLive) && GetBits(e.flg, 1, 5) != KindTextarea)
            u.live.push_back(index);
        u.elements.push_back(std::move(e));
    }
}

// Reads the files the form uploads now, so that a missing one fails the website before
// anything is sent.
void ReadUploads(PlanUrl &u, std::string *failure) {
    for (FormEntry &entry : BuildEntryList(u.elements)) {
        if (!entry.isFile || GetBits(u.elements[entry.element].flg, 1, 5) != KindFile)
            continue;
        std::string error;
        // The database's own files are never read as a user's: closing a descriptor of one
        // would drop the program's locks on it.
        if (IsDatabaseFile(dm->conn, entry.value)) {
            if (failure && failure->empty())
                *failure = "the file to upload is a file of the program's database";
            continue;
        }
        if (!ReadUploadFile(entry, &error)) {
            if (failure && failure->empty())
                *failure = error;
            continue;
        }
        u.files.emplace(entry.element, std::move(entry));
    }
}

bool UsesAttributes(const std::vector<PlanUrl> &urls) {
    for (const PlanUrl &u : urls)
        for (const StoredElement &e : u.elements)
            if (GetBit(e.flg, kFlagPreDefined))
                return true;
    return false;
}

void ReadSite(SitePlan &plan) {
    Query &q = dm->qryM;
    plan.name = ReadSiteName(q, plan.wid).value_or(std::string());
    plan.browser = LoadSiteEngine(q, plan.wid) == PageEngine::Browser;
}

// The user that fills a login or registration: a deleted one fails the website by name.
void CheckUser(SitePlan &plan, const std::vector<PlanUrl> &urls, long long uid, const char *what) {
    if (plan.failure.empty() && UsesAttributes(urls) && !ProductExists(dm->qryM, uid))
        plan.failure = std::string("the templet's user for ") + what +
                       " no longer exists; choose one in Product > Templet...";
}

}  // namespace

std::string PlanHost(const SitePlan &plan) {
    for (const auto *urls : {&plan.login, &plan.main}) {
        for (const PlanUrl &u : *urls) {
            if (const auto origin = OriginOf(u.Target()))
                return origin->HostKey();
        }
    }
    return {};
}

std::string WithoutSecrets(std::string text, const std::vector<std::string> &secrets) {
    for (const std::string &secret : secrets) {
        if (secret.size() < 3)
            continue;
        for (std::size_t at = text.find(secret); at != std::string::npos;
             at = text.find(secret, at + 8))
            text.replace(at, secret.size(), "********");
    }
    return text;
}

bool SitePlan::NeedsImage() const {
    for (const auto *urls : {&login, &main})
        for (const PlanUrl &u : *urls)
            if (!u.images.empty())
                return true;
    return false;
}

namespace {

// The URLs of the type asked among a website's stored ones (with their checks and
// encodings, in their order), with their elements and uploads read.
std::vector<PlanUrl> PlanUrlsOf(std::vector<TWUrl> &all, int actType, long long pid,
                                std::string *failure, std::vector<std::string> *secrets) {
    std::vector<PlanUrl> urls;
    for (TWUrl &stored : all) {
        if (stored.tag != actType)
            continue;
        PlanUrl u;
        u.uid = stored.uid;
        u.url = std::move(stored.url);
        u.act = std::move(stored.act);
        u.met = stored.met;
        u.oktext = std::move(stored.oktext);
        u.failtext = std::move(stored.failtext);
        u.enctype = EnctypeOf(stored.enctype);
        u.charset = std::move(stored.charset);
        urls.push_back(std::move(u));
    }
    for (PlanUrl &u : urls) {
        ReadElements(u, pid, failure, secrets);
        ReadUploads(u, failure);
    }
    return urls;
}

}  // namespace

std::vector<PlanUrl> ReadPlanUrls(long long wid, int actType, long long pid, std::string *failure,
                                  std::vector<std::string> *secrets) {
    std::vector<TWUrl> stored = ReadUrls(dm->qryM, wid);
    return PlanUrlsOf(stored, actType, pid, failure, secrets);
}

SitePlan ReadSubmitPlan(long long wid, long long uid, long long pid) {
    SitePlan plan;
    plan.wid = wid;
    plan.mainType = FormSubmit;
    ReadSite(plan);
    // The login's URLs and the submission's from one read of the website's.
    std::vector<TWUrl> stored = ReadUrls(dm->qryM, wid);
    plan.login = PlanUrlsOf(stored, UserLogin, uid, &plan.failure, &plan.secrets);
    plan.main = PlanUrlsOf(stored, FormSubmit, pid, &plan.failure, &plan.secrets);
    CheckUser(plan, plan.login, uid, "the login");
    plan.host = PlanHost(plan);
    return plan;
}

SitePlan ReadRegisterPlan(long long wid, long long uid) {
    SitePlan plan;
    plan.wid = wid;
    plan.mainType = RegUser;
    ReadSite(plan);
    plan.main = ReadPlanUrls(wid, RegUser, uid, &plan.failure, &plan.secrets);
    CheckUser(plan, plan.main, uid, "the registration");
    plan.host = PlanHost(plan);
    return plan;
}
