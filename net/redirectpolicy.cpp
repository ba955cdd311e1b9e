/*
 * Tests one redirect in a fixed order: its target must be a web address, must not drop from https
 * to http, and must not take a POST's body to another origin.
 */
#include "net/redirectpolicy.h"

#include "net/safeaddress.h"
#include "net/weburl.h"

bool IsRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

RedirectStep DecideRedirect(HttpMethod method, int status, const std::string &from,
                            const std::string &to) {
    // Starts as a refused GET without a body, so an early return needs only its reason.
    RedirectStep step;
    const auto target = OriginOf(to);
    if (!target) {
        step.refusal =
            "the site redirected to an address that is not a web address: " + SafeAddress(to);
        return step;
    }
    if (IsHttps(from) && target->scheme == "http") {
        step.refusal =
            "the site redirected from https to plain http (" + SafeAddress(to) + "); not followed";
        return step;
    }
    const bool keepsMethod = status == 307 || status == 308;
    if (method == HttpMethod::Post && keepsMethod && !SameOrigin(from, to)) {
        step.refusal =
            "the site tried to send the data on to " + SafeAddress(to) + "; not followed";
        return step;
    }
    step.follow = true;
    if (method == HttpMethod::Post && keepsMethod) {
        step.method = HttpMethod::Post;
        step.keepBody = true;
    }
    return step;
}
