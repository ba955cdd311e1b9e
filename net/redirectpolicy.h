#pragma once

#include <string>

#include "net/httptypes.h"

// What to do with one redirect answer, as a browser does and with the user's data kept
// where the user sent it:
// - 301, 302 and 303 after a POST continue as a GET without a body;
// - 307 and 308 keep the method and the body, but a POST is never carried to another origin;
// - nothing goes from https to plain http, and nothing to a scheme other than http(s).
struct RedirectStep {
    bool follow = false;
    HttpMethod method = HttpMethod::Get;  // the next request's method
    bool keepBody = false;                // the next request carries the body again
    std::string refusal;                  // why it is not followed, when it is not
};

// status: the redirect's status; from: the address that answered; to: where it points,
// resolved against from.
RedirectStep DecideRedirect(HttpMethod method, int status, const std::string &from,
                            const std::string &to);

bool IsRedirectStatus(int status);
