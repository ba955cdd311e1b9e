#pragma once

#include "engine/siterun.h"

class QWidget;

// Sends the URLs of one action type of a website, in their stored order, with the values
// of one product: a run of that one website on the program's parallel run, waiting in the
// calling thread's event loop (windows repaint, Stop! ends it: the shared client's
// Disconnect()). Result: 1 all sent (or none and actType is not FormSubmit), 2 a URL failed
// or an image prompt was cancelled (the URLs after it are not sent), 3 actType is
// FormSubmit and the website has no such URL. outcome, when given, gets how it ended.
// Database errors while reading the URL list are not caught.
//
// Elements with flag bit 8 take their values from the live page: before such a URL is sent
// its page is fetched in the website's session (so its cookies are kept) and the form sent
// to the URL's action with its method is read, else the first form holding all the live
// names. A URL with a success check keeps the answer and fails when its failure text
// matches or its success text is set and does not match.
unsigned char RunSiteUrls(QWidget *owner, long long productId, long long websiteId, int actType,
                          SiteOutcome *outcome = nullptr);
