#pragma once

class QWidget;

// Sends the URLs of one action type of a website, in their stored order, with the values
// of one product. Result: 1 all sent (or none and actType is not FormSubmit), 2 a URL
// failed or an image prompt was cancelled (the URLs after it are not sent), 3 actType is
// FormSubmit and the website has no such URL. Database errors while reading the URL list
// are not caught.
unsigned char RunSiteUrls(QWidget *owner, long long productId, long long websiteId, int actType);
