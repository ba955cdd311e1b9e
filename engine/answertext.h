#pragma once

#include <string>
#include <utility>
#include <vector>

#include "records/answerrecords.h"

// A kept answer as "Show Answer" and "quillmate-run answer" show it: a few facts, then the
// page's text (pagetext.h: nothing run, nothing loaded).

// "Address", "Status", "Time", "Class" and, when the answer made one, "New item", with
// their values; the address without user, password, query or fragment.
std::vector<std::pair<std::string, std::string>> AnswerFacts(const StoredAnswer &answer);
// The page's title and text, with a last line saying when only its start was kept.
std::string AnswerPageText(const StoredAnswer &answer);

// The note when no answer of a website is kept.
inline constexpr const char *kNoAnswerText =
    "No answer of this website is kept for the product: it has not been submitted since "
    "answers are kept, its flag was reset, or its last submission got no answer.";
