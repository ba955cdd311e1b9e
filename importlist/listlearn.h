#pragma once

#include <string>
#include <vector>

#include "bind/remembered.h"
#include "records/siterecord.h"
#include "records/siterecords.h"

struct PageForm;

// Learning one form of a page into a URL of a new website, as Get Element learns it (the
// form's target and encoding, its fields in page order with their meaning, hidden values
// taken from the live page), its fields bound by the same guesses as Get Element's (the
// product templet's attributes on a submit URL, the user templet's on a login URL, none for
// a login form on a submit URL). Such bindings are marked as guessed.

// The attributes that the forms of a new website take: the product templet's, and its user
// templet's.
struct ListTemplet {
    long long tid = 0;
    std::vector<TempletAttribute> product, user;
    RememberedBindings remembered;  // the bindings the user made by hand before
};

// What became of one field to fill, for the review's tool tips.
struct LearnedField {
    enum class State { Bound, Unsure, Accepted, Unbound, Trap, Question, Image, Never };
    State state = State::Unbound;
    std::string name;        // the field's name
    std::string attribute;   // the attribute bound or proposed; "" for none
    std::string tip;         // the proposal's words ("Sure: Title, by the label ...")
    long long iid = 0;       // the proposed attribute
    RememberedBinding keys;  // what the field says, to remember a binding the user accepts
};

struct LearnedUrl {
    TWUrl url;
    int bound = 0;  // fields bound to an attribute (sure, or unsure ones the user accepted)
    // The fields to fill that no attribute took, each as "name" or, with a proposal too
    // unsure to apply, "name (Attribute?)".
    std::vector<std::string> unbound;
    int unsure = 0;  // of them, the ones with a proposal the user may accept
    // The fields that take the characters of a validation image: the user marks them in the
    // website dialog, with the image's address, before the website can be sent.
    std::vector<std::string> imageCodes;
    // Fields a robot would fill and a person never sees: sent as the page has them.
    std::vector<std::string> traps;
    // Fields that ask a question to prove the sender a person: answered in the website
    // dialog.
    std::vector<std::string> questions;
    std::vector<LearnedField> fields;  // every field to fill, in the form's order
};

// Learns form, found on the page at pageAddress, as a URL of action type tag of a website
// of templet. The bindings the user made by hand before (remembered) come first; with
// acceptUnsure the proposals too unsure to apply are bound as well, as the user's own.
LearnedUrl LearnListUrl(const std::string &pageAddress, const PageForm &form, int tag,
                        const ListTemplet &templet, const RememberedBindings *remembered = nullptr,
                        bool acceptUnsure = false);

// The review's words for what became of a URL's fields, one a line.
std::string LearnedFieldsText(const LearnedUrl &learned);

// The guessed bindings become the user's own: "Create" in the review is where the user saw
// them.
void AcceptLearnedGuesses(TWUrl &url);
