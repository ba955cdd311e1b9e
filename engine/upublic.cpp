#include "engine/upublic.h"

#include <string>
#include <vector>

#include "app/udm.h"
#include "app/upublic.h"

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

// Reads the URL's elements, resolves their values and sends one request. True when the
// request was sent and answered without error.
bool SubmitUrl(const RunContext &ctx, long long method) {
    try {
        const CloseOnExit closeN(dm->qryN), closeL(dm->qryL);
        std::vector<std::string> pairs;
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
                if (!dm->imgValPrompt)
                    return false;
                auto typed = dm->imgValPrompt(ctx.owner, ctx.url, val);
                if (!typed)
                    return false;
                val = std::move(*typed);
            }
            pairs.push_back(nam + "=" + val);
        }
        dm->qryN.Close();

        switch (method) {
            case 1:
                dm->http.GetDiscard(GetAddress(ctx.act, pairs));
                return true;
            case 2:
                dm->http.Post(ctx.act, pairs);
                return true;
            case 3:
                dm->http.GetDiscard(ctx.url);
                return true;
            default:
                // No method known yet: nothing can be sent, so the URL fails.
                return false;
        }
    } catch (...) {
        return false;
    }
}

}  // namespace

unsigned char RunSiteUrls(QWidget *owner, long long productId, long long websiteId, int actType) {
    unsigned char result = 1;
    const CloseOnExit closeM(dm->qryM);
    dm->qryM.Open("select uid,url,act,met from urls where wid=? and tag=? order by onu",
                  {websiteId, static_cast<long long>(actType)});
    if (actType == FormSubmit && dm->qryM.Eof())
        return 3;
    for (; !dm->qryM.Eof(); dm->qryM.Next()) {
        const RunContext ctx{owner, productId, dm->qryM.Int(0), dm->qryM.Str(1), dm->qryM.Str(2)};
        if (!SubmitUrl(ctx, dm->qryM.Int(3))) {
            result = 2;
            break;
        }
    }
    return result;
}
