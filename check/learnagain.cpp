#include "check/learnagain.h"

#include <algorithm>

#include "app/udm.h"
#include "learn/learnform.h"
#include "records/sitestore.h"
#include "store/transaction.h"

namespace {

void AddOnce(std::vector<std::string> &to, const std::vector<std::string> &names) {
    for (const std::string &n : names)
        if (std::find(to.begin(), to.end(), n) == to.end())
            to.push_back(n);
}

std::string List(const std::vector<std::string> &names) {
    std::string text;
    for (const std::string &n : names)
        text += (text.empty() ? "" : ", ") + n;
    return text;
}

}  // namespace

LearnedAgain LearnAgain(long long wid, const SiteFinding &finding) {
    LearnedAgain result;
    Transaction tx(dm->conn);
    for (const UrlFinding &u : finding.urls) {
        if (!u.live || u.changes.empty() || u.uid == 0)
            continue;
        std::optional<TWUrl> url = LoadStoredUrl(u.uid);
        if (!url)
            continue;  // deleted meanwhile
        const std::vector<TWElement> before = LoadElements(u.uid);
        const LearnedForm learned = LearnForm(*u.live);
        Relearned relearned = KeepUserSettings(before, learned.elements);
        TakeFormTarget(*url, learned);
        url->changed = true;
        std::vector<TWElement *> elements;
        for (TWElement &e : relearned.elements)
            elements.push_back(&e);
        StoreWebForm(wid, *url, elements);
        AddOnce(result.added, relearned.added);
        AddOnce(result.gone, relearned.gone);
        ++result.urls;
    }
    tx.Commit();
    return result;
}

std::string LearnedAgain::Text() const {
    if (urls == 0)
        return "Nothing to learn again";
    std::string text = "Learned again: " + std::to_string(urls) + (urls == 1 ? " URL" : " URLs");
    if (!added.empty())
        text += "; new fields: " + List(added);
    if (!gone.empty())
        text += "; gone: " + List(gone);
    return text;
}
