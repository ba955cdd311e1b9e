#pragma once

#include <string>
#include <vector>

class QWidget;

// What a run tells besides its result code, for the log and the user.
struct TRunOutcome {
    // The address of the last request made or tried (a GET's action URL without its query,
    // so that no value sent ends up in the log).
    std::string address;
    // Why the website failed; empty when it did not.
    std::string reason;
    // Names of live elements that the pages did not hold (their stored values were sent),
    // over every call that shared this outcome.
    std::vector<std::string> missing;
};

// Sends the URLs of one action type of a website, in their stored order, with the values
// of one product. Result: 1 all sent (or none and actType is not FormSubmit), 2 a URL
// failed or an image prompt was cancelled (the URLs after it are not sent), 3 actType is
// FormSubmit and the website has no such URL. Database errors while reading the URL list
// are not caught.
//
// Elements with flag bit 8 take their values from the live page: before such a URL is sent
// its page is fetched with the same client (so its cookies are kept) and the form sent to
// the URL's action with its method is read, else the first form holding all the live
// names. A URL with a success check keeps the answer and fails when its failure text
// matches or its success text is set and does not match.
unsigned char RunSiteUrls(QWidget *owner, long long productId, long long websiteId, int actType,
                          TRunOutcome *outcome = nullptr);
