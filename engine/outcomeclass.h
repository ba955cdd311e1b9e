#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/outcomeclasses.h"

// What is known of a website's last answer when its run ended.
struct OutcomeFacts {
    bool succeeded = false;  // the outcome's flag is a success
    bool answered = false;   // an answer came at all
    bool login = false;      // the answer is that of a login URL
    // The website's own success and failure check of that answer: not set, passed, failed.
    enum class Check { None, Passed, Failed } check = Check::None;
    int status = 0;
    bool retryAfter = false;  // a 429 or 503 with a Retry-After
    std::string page;         // the answer page as it came, and its Content-Type
    std::string contentType;
    std::string text;  // its text when known already (a browser's), else read from page
    // The names of the fields the form sent, and of those that took a validation image's
    // characters.
    std::vector<std::string> fields;
    std::vector<std::string> imageFields;
    // Fields that a browser found marked as in error, by their labels.
    std::vector<std::string> fieldErrors;
};

struct OutcomeVerdict {
    OutcomeClass cls = OutcomeClass::Unknown;
    std::string field;  // the label of the field a field error names
};

// The class from, in this order: the website's own checks, the status code, the phrases of
// the answer (in English, German, French, Spanish, Italian, Portuguese, Dutch and Polish),
// and the form shown again with fields marked as in error (aria-invalid, an error class, an
// error message beside the field). Phrases that say the data was taken count only after
// every sign of trouble; nothing found is Unknown, never Posted.
OutcomeVerdict ClassifyOutcome(const OutcomeFacts &facts);

// The class that the phrases of a page's text say, None when none does; negative ones
// before positive ones. Letter case and accents' case are ignored; phrases match whole
// words.
OutcomeClass PhraseClass(std::string_view text);

// The fields of names that the page shows in error, by their labels (else their names), in
// page order: a field the page marks aria-invalid="true" or with an error class, or one
// beside which an error message stands. Nothing when the page does not show any of names.
std::vector<std::string> FieldsInError(std::string_view page, std::string_view contentType,
                                       const std::vector<std::string> &names);

// Text in lower case: ASCII and the Latin letters of the languages above.
std::string FoldCase(std::string_view utf8);
