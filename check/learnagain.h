#pragma once

#include <string>
#include <vector>

#include "check/formcompare.h"

// "Learn Again" of the check's review table: the changed forms of a website learned again from
// the live forms the check found, as Get Element learns a form over a URL's elements: the
// page's fields replace the stored ones, keeping what the user set for the fields that
// remain (bindings, typed values, the image, live and send marks); the form's address,
// method and encoding become the page's. Every URL in one transaction; database errors pass
// through and change nothing.
struct LearnedAgain {
    int urls = 0;                    // URLs learned again
    std::vector<std::string> added;  // fields the pages have that the URLs had not
    std::vector<std::string> gone;   // fields the URLs had that the pages no longer have
    std::string Text() const;        // "Learned again: 1 URL; new fields: a; gone: b"
};
LearnedAgain LearnAgain(long long wid, const SiteFinding &finding);
