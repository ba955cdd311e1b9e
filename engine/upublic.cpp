#include "engine/upublic.h"

#include <exception>
#include <string>
#include <vector>

#include "app/udm.h"
#include "app/upublic.h"
#include "engine/ulive.h"
#include "engine/upagecheck.h"

namespace {

// Closes a query on every way out, so that no statement keeps the database file locked
// after a failed or cancelled URL.
class CloseOnExit {
  public:
    explicit CloseOnExit(Query &query) : query_(query) {}
    ~CloseOnExit() { query_.Close(); }
    CloseOnExit(const CloseOnExit &) = delete;
    CloseOnExit &operator=(const CloseOnExit &) = delete;

  private:
    Query &query_;
};

constexpr int kLiveBit = 8;
constexpr long long kTextareaKind = 3;  // the scanner reads no textarea's text

// What RunSiteUrls hands to SubmitUrl for the URL being sent.
struct RunContext {
    QWidget *owner;
    long long productId;
    long long uid;
    std::string url;
    std::string act;
};

// The GET address: the action URL, then the query. An action URL that already holds a
// query is continued with "&" (a second "?" would make a wrong address).
std::string GetAddress(const std::string &act, const std::vector<std::string> &pairs) {
    const std::string query = HttpClient::BuildQuery(pairs);
    if (act.find('?') == std::string::npos)
        return act + "?" + query;
    return query.empty() ? act : act + "&" + query;
}

// A URL's success check; both empty when it has none.
struct PageCheck {
    std::string oktext;
    std::string failtext;
    bool Any() const { return !oktext.empty() || !failtext.empty(); }
};

PageCheck LoadCheck(long long uid) {
    PageCheck check;
    dm->qryL.Open("select oktext,failtext from urlchecks where uid=?", {uid});
    if (!dm->qryL.Eof())
        check = {dm->qryL.Str(0), dm->qryL.Str(1)};
    dm->qryL.Close();
    return check;
}

void AddMissing(std::vector<std::string> &missing, const std::string &name) {
    for (const std::string &m : missing) {
        if (m == name)
            return;
    }
    missing.push_back(name);
}

// Why one URL failed, said by the request it concerns: "POST http://host/path: ...".
struct UrlFailure {
    std::string text;
};

// Reads the URL's elements, resolves their values and sends one request. Throws UrlFailure
// with the reason when the request could not be sent, was not answered without error, or
// its page failed the URL's check.
void SubmitUrl(const RunContext &ctx, long long method, TRunOutcome &out) {
    const char *verb = method == 2 ? "POST " : "GET ";
    const std::string target = method == 1 || method == 2 ? ctx.act : ctx.url;
    const std::string said = verb + target + ": ";
    out.address = target;
    try {
        const CloseOnExit closeN(dm->qryN), closeL(dm->qryL);
        std::vector<std::string> names, values;
        std::vector<std::size_t> live;  // positions of the elements read from the page
        dm->qryN.Open("select nam,val,iid,flg from nves where uid=? order by eid", {ctx.uid});
        for (; !dm->qryN.Eof(); dm->qryN.Next()) {
            const std::string nam = dm->qryN.Str(0);
            std::string val = dm->qryN.Str(1);
            const long long iid = dm->qryN.Int(2);
            const long long flg = dm->qryN.Int(3);
            if (GetBit(flg, 6)) {
                dm->qryL.Open("select val from nvds where pid=? and iid=?", {ctx.productId, iid});
                if (!dm->qryL.Eof())
                    val = dm->qryL.Str(0);
                dm->qryL.Close();
            }
            if (GetBit(flg, 7)) {
                // No prompt installed counts as a cancel: nobody can read the image.
                auto typed = dm->imgValPrompt ? dm->imgValPrompt(ctx.owner, ctx.url, val)
                                              : std::optional<std::string>();
                if (!typed)
                    throw UrlFailure{said +
                                     "the characters of the validation image were not "
                                     "entered"};
                val = std::move(*typed);
            } else if (GetBit(flg, kLiveBit) && GetBits(flg, 1, 5) != kTextareaKind) {
                live.push_back(names.size());
            }
            names.push_back(nam);
            values.push_back(std::move(val));
        }
        dm->qryN.Close();
        const PageCheck check = LoadCheck(ctx.uid);

        // Live values are read last, right before sending: the image prompt above fetched
        // the page already, and a page fetched after it holds the newest token.
        if (!live.empty() && (method == 1 || method == 2)) {
            std::string page;
            try {
                page = dm->http.Get(ctx.url);
            } catch (const HttpError &e) {
                out.address = ctx.url;
                throw UrlFailure{"GET " + ctx.url +
                                 ": the page of the live values could not be "
                                 "read: " +
                                 e.what()};
            }
            std::vector<std::string> liveNames;
            for (std::size_t i : live)
                liveNames.push_back(names[i]);
            const auto found =
                LiveValues(page, ctx.url, ctx.act, static_cast<int>(method), liveNames);
            for (std::size_t k = 0; k < live.size(); ++k) {
                if (found[k])
                    values[live[k]] = *found[k];
                else
                    AddMissing(out.missing, liveNames[k]);
            }
        }

        std::vector<std::string> pairs;
        pairs.reserve(names.size());
        for (std::size_t i = 0; i < names.size(); ++i)
            pairs.push_back(names[i] + "=" + values[i]);

        // Only a URL with a check keeps its answer; the others throw it away as it arrives.
        std::string page;
        try {
            switch (method) {
                case 1:
                    if (check.Any())
                        page = dm->http.Get(GetAddress(ctx.act, pairs));
                    else
                        dm->http.GetDiscard(GetAddress(ctx.act, pairs));
                    break;
                case 2:
                    if (check.Any())
                        page = dm->http.PostKeep(ctx.act, pairs);
                    else
                        dm->http.Post(ctx.act, pairs);
                    break;
                case 3:
                    if (check.Any())
                        page = dm->http.Get(ctx.url);
                    else
                        dm->http.GetDiscard(ctx.url);
                    break;
                default:
                    // No method known yet: nothing can be sent, so the URL fails.
                    throw UrlFailure{ctx.url +
                                     ": the form has no method yet; get its elements "
                                     "first"};
            }
        } catch (const HttpError &e) {
            throw UrlFailure{said + e.what()};
        }
        if (check.Any()) {
            const std::string failed = CheckPage(page, check.oktext, check.failtext);
            if (!failed.empty())
                throw UrlFailure{said + failed};
        }
    } catch (const UrlFailure &) {
        throw;
    } catch (const std::exception &e) {
        throw UrlFailure{said + e.what()};
    } catch (...) {
        throw UrlFailure{said + "unknown error"};
    }
}

// The live fields that were missing, said once at the end of a failure's reason.
std::string MissingText(const std::vector<std::string> &missing) {
    if (missing.empty())
        return {};
    std::string text = missing.size() == 1 ? "; the page no longer has the field "
                                           : "; the page no longer has the fields ";
    for (std::size_t i = 0; i < missing.size(); ++i)
        text += (i ? ", " : "") + missing[i];
    return text;
}

}  // namespace

unsigned char RunSiteUrls(QWidget *owner, long long productId, long long websiteId, int actType,
                          TRunOutcome *outcome) {
    TRunOutcome local;
    TRunOutcome &out = outcome ? *outcome : local;
    out.reason.clear();
    unsigned char result = 1;
    const CloseOnExit closeM(dm->qryM);
    dm->qryM.Open("select uid,url,act,met from urls where wid=? and tag=? order by onu",
                  {websiteId, static_cast<long long>(actType)});
    if (actType == FormSubmit && dm->qryM.Eof())
        return 3;
    for (; !dm->qryM.Eof(); dm->qryM.Next()) {
        const RunContext ctx{owner, productId, dm->qryM.Int(0), dm->qryM.Str(1), dm->qryM.Str(2)};
        try {
            SubmitUrl(ctx, dm->qryM.Int(3), out);
        } catch (const UrlFailure &f) {
            out.reason = f.text + MissingText(out.missing);
            result = 2;
            break;
        }
    }
    return result;
}
