#pragma once

#include <string>
#include <vector>

#include "ui/main/usiterecord.h"
#include "ui/site/urecords.h"

struct PageForm;

// Learning one form of a page into a URL of a new website, as Get Element learns it (the
// form's target and encoding, its fields in page order with their meaning, hidden values
// taken from the live page), its fields bound by the same guesses as Get Element's (the
// product templet's attributes on a submit URL, the user templet's on a login URL, none for
// a login form on a submit URL). Such bindings are marked as guessed.

// The attributes that the forms of a new website take: the product templet's, and its user
// templet's.
struct TListTemplet {
    long long tid = 0;
    std::vector<TWAttribute> product, user;
};

struct TLearnedUrl {
    TUrlRecord url;
    int bound = 0;  // fields bound to an attribute
    // The fields to fill that no attribute took, each as "name" or, with a proposal too
    // unsure to apply, "name (Attribute?)".
    std::vector<std::string> unbound;
    // The fields that take the characters of a validation image: the user marks them in the
    // website dialog, with the image's address, before the website can be sent.
    std::vector<std::string> imageCodes;
};

// Learns form, found on the page at pageAddress, as a URL of action type tag of a website
// of templet.
TLearnedUrl LearnListUrl(const std::string &pageAddress, const PageForm &form, int tag,
                         const TListTemplet &templet);
