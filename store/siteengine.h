#pragma once

#include <string>

class Query;

// How a website's pages are read and sent: by plain HTTP requests (the default, and the
// fast way), or in a browser that runs the pages' scripts, for forms that scripts build or
// send. Stored in wsengine; a website without a row is plain HTTP.
enum class PageEngine : int { Plain = 0, Browser = 1 };

// The names the website dialog shows and a websites file writes.
const char *PageEngineName(PageEngine engine);      // "Plain HTTP", "Browser"
const char *PageEngineFileName(PageEngine engine);  // "plain", "browser"

PageEngine LoadSiteEngine(Query &q, long long wid);
// Plain HTTP removes the row, so that a website reads as it did before engines existed.
void StoreSiteEngine(Query &q, long long wid, PageEngine engine);
