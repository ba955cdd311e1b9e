#pragma once

#include <string>
#include <vector>

#include "ui/main/usiterecord.h"

struct PageForm;

// Learning one form of a page into a URL of a new website, as Get Element learns it (the
// form's target and encoding, its fields in page order with their meaning, hidden values
// taken from the live page), with every field bound to the templet attribute that its
// meaning proposes when the proposal is sure enough. Such bindings are marked as guessed.

// A templet's attributes in the order of their keys.
struct TTempletAttributes {
    std::vector<long long> iids;
    std::vector<std::string> names;
};

struct TLearnedUrl {
    TUrlRecord url;
    int bound = 0;  // fields bound to an attribute
    // The fields to fill that no attribute took, each as "name" or, with a proposal too
    // unsure to apply, "name (Attribute?)".
    std::vector<std::string> unbound;
};

// Learns form, found on the page at pageAddress, as a URL of action type tag whose fields
// take attributes.
TLearnedUrl LearnListUrl(const std::string &pageAddress, const PageForm &form, int tag,
                         const TTempletAttributes &attributes);

// The form of a login page to learn: the first form that logs in, else the first with a
// password field; -1 when there is none.
int ChooseLoginForm(const std::vector<PageForm> &forms);
