#pragma once

#include <string>
#include <vector>

#include "extract/formscan.h"
#include "records/siterecords.h"

// What a URL learns from one form of a page, without windows: "Get Element" and any command
// that learns pages in bulk turn a scanned form into a URL's target and element rows here.

// Where and how a form is sent, and the fields it sends, as a URL stores them.
struct LearnedForm {
    std::string act;      // the address it is sent to (a GET form's without its own query)
    int met = 1;          // 1 GET, 2 POST
    std::string enctype;  // "", "multipart/form-data" or "text/plain"
    std::string charset;  // "" for UTF-8, else the encoding's name
    // In page order (the order a run sends them), not stored: no key, no attribute; the
    // kind and send marks as the flags, hidden inputs taking their value from the live page.
    std::vector<TWElement> elements;
};
LearnedForm LearnForm(const PageForm &form);

// Takes the form's address, method and encoding into a URL record.
void TakeFormTarget(TWUrl &url, const LearnedForm &form);

// A form learned again over a URL's element list.
struct Relearned {
    std::vector<TWElement> elements;  // the page's fields with what the user set kept
    std::vector<std::string> added;   // names the page has that the list had not
    std::vector<std::string> gone;    // names the list had that the page no longer has
    // Per element: the user bound it (a guess not yet accepted does not count) or gave it a
    // value other than the page's, so no binding is proposed for it.
    std::vector<bool> usersOwn;
};

// Keeps what the user set on the fields the page still has (matched by name; the k-th field
// of a name takes the k-th of the list): the bound attribute (with its guessed mark), the
// typed value (unless the field now offers options that do not hold it), the image and live
// marks; a check box or radio group that was sent stays ticked or chosen, and the submit
// button that was pressed stays pressed while the page still has it. Kind, options and
// meaning are the page's.
Relearned KeepUserSettings(const std::vector<TWElement> &before, std::vector<TWElement> learned);

// The question before a form learned again replaces a URL's elements: what is kept, and which
// fields are new and which are gone (at most a few names of each, then how many more).
std::string RelearnQuestion(const Relearned &relearned);
