#pragma once

#include <string>
#include <vector>

#include "demo/submission.h"

// The demo site's HTML pages. Every form is written plainly (quoted attributes, one tag
// per field) so that the program's element extraction reads it as it reads real sites.
namespace demopages {

std::string Front(const std::vector<DemoSubmission> &received, const std::string &user);
std::string Register();
std::string Login();
std::string Members(const std::string &user);
std::string Contact();
std::string Search();
std::string SearchResults(const std::string &query, const std::string &scope);
std::string TwoForms();
std::string Offer(const std::string &token);
// A page with one message: the answer to a submission, accepted or refused.
// The answer to a listing: what happens to it, and a link to it.
std::string Listed(const std::string &outcome, long long seq);
// A listing as its page shows it.
std::string Listing(const DemoSubmission &listing);
std::string Message(const std::string &title, const std::string &text);

}  // namespace demopages
