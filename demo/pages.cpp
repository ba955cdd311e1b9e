#include "demo/pages.h"

#include "demo/forms.h"

namespace demopages {
namespace {

// A received value as HTML text: its line breaks shown as such.
std::string ShownValue(const std::string &value) {
    std::string out;
    // Goes character by character so that breaks become markup while the rest is escaped:
    // "a\r\n<b" gives "a<br>&lt;b". A carriage return without a line feed after it is passed on
    // unchanged.
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
            continue;  // the line feed that follows makes the break
        out += value[i] == '\n' ? std::string("<br>") : HtmlEscape(std::string(1, value[i]));
    }
    return out;
}

// The title is plain text and is escaped here, in both places where it appears; the body is
// finished HTML. A title escaped by the caller as well would show its entities to the reader.
std::string Page(const std::string &title, const std::string &body) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + HtmlEscape(title) +
           " - Quillmate demo site</title>\n"
           "<style>body{font-family:sans-serif;max-width:52em;margin:1em auto;padding:0 1em}"
           "nav a{margin-right:1em}label{display:block;margin:.4em 0}"
           "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:.2em .5em;"
           "vertical-align:top;text-align:left}.refused{color:#a00}.accepted{color:#070}"
           "</style></head>\n<body>\n<nav><a href=\"/\">Home</a><a href=\"/register\">Register</a>"
           "<a href=\"/login\">Log in</a><a href=\"/members\">Members</a>"
           "<a href=\"/contact\">Contact</a><a href=\"/search\">Search</a>"
           "<a href=\"/two-forms\">Two forms</a><a href=\"/offer\">Offer</a></nav>\n<h1>" +
           HtmlEscape(title) + "</h1>\n" + body + "</body></html>\n";
}

// Name and label go into the markup unescaped, so pass only fixed texts that are valid HTML, never
// received ones.
std::string Text(const char *name, const char *label) {
    return std::string("<label>") + label + " <input type=\"text\" name=\"" + name +
           "\" value=\"\" size=\"40\"></label>\n";
}

// The button has no name, so browsers send no field for it and it does not turn up among the
// received fields.
std::string Submit(const char *label) {
    return std::string("<p><input type=\"submit\" value=\"") + label + "\"></p>\n";
}

}  // namespace

std::string Front(const std::vector<DemoSubmission> &received, const std::string &user) {
    std::string body =
        "<p>A small website on this computer with the kinds of forms that real sites have. "
        "It checks what it receives and answers with an error status when a check fails. "
        "It forgets everything when it ends.</p>\n";
    body += user.empty() ? "<p>Not logged in.</p>\n"
                         : "<p>Logged in as " + HtmlEscape(user) +
                               " (<a href=\"/logout\">log out</a>).</p>\n";
    body +=
        "<ul>\n<li><a href=\"/register\">Registration</a></li>\n"
        "<li><a href=\"/login\">Login</a>, then the <a href=\"/members\">members' listing "
        "form</a></li>\n<li><a href=\"/contact\">Contact form</a> with a validation image</li>\n"
        "<li><a href=\"/search\">Search</a> (sent by GET)</li>\n"
        "<li><a href=\"/two-forms\">A page with two forms</a></li>\n"
        "<li><a href=\"/offer\">Price offer</a>, guarded by a hidden token per session</li>\n"
        "<li>Forms that only a browser can send, built and sent by the pages' scripts: a "
        "<a href=\"/ads/new\">classified ad</a>, a <a href=\"/wizard\">two-step "
        "message</a> and a <a href=\"/quick-offer\">quick offer</a></li>\n"
        "</ul>\n<h2>Received, newest first</h2>\n";
    if (received.empty())
        return Page("Quillmate demo site", body + "<p>Nothing yet.</p>\n");
    body +=
        "<table>\n<tr><th>#</th><th>Time</th><th>Form</th><th>Answer</th><th>Fields</th></tr>\n";
    for (const DemoSubmission &s : received) {
        body += "<tr><td>" + std::to_string(s.seq) + "</td><td>" + HtmlEscape(s.time) +
                "</td><td>" + HtmlEscape(s.form) + "<br>" + HtmlEscape(s.method + " " + s.path) +
                "</td><td class=\"" + (s.accepted ? "accepted" : "refused") + "\">" +
                std::to_string(s.status) + " " + HtmlEscape(s.outcome) + "</td><td>";
        for (const auto &[name, value] : s.fields)
            body += "<b>" + HtmlEscape(name) + "</b> = " + ShownValue(value) + "<br>";
        body += "</td></tr>\n";
    }
    return Page("Quillmate demo site", body + "</table>\n");
}

std::string Register() {
    return Page(
        "Registration",
        "<form method=\"post\" action=\"/register\">\n" + Text("username", "User name") +
            "<label>Password <input type=\"password\" name=\"password\" value=\"\"></label>\n" +
            Text("email", "E-mail") + Submit("Register") + "</form>\n");
}

std::string Login() {
    return Page(
        "Log in",
        "<form method=\"post\" action=\"/login\">\n" + Text("username", "User name") +
            "<label>Password <input type=\"password\" name=\"password\" value=\"\"></label>\n" +
            Submit("Log in") + "</form>\n");
}

// The form covers what CheckListing asks for: five visible fields, the tick box and the hidden
// form_id, which has to return unchanged.
std::string Members(const std::string &user) {
    std::string form = "<p>Logged in as " + HtmlEscape(user) + ".</p>\n" +
                       "<form method=\"post\" action=\"/members/post\">\n" +
                       "<input type=\"hidden\" name=\"form_id\" value=\"" +
                       demoforms::kFormIdValue + "\">\n" + Text("title", "Title") +
                       "<label>Description <textarea name=\"description\" rows=\"5\" "
                       "cols=\"50\"></textarea></label>\n<label>Category <select "
                       "name=\"category\">\n";
    // Labels and values are constants from demoforms and are therefore inserted without escaping.
    // Only the value is sent: choosing "Home and garden" sends "home".
    for (const auto &group : demoforms::Categories()) {
        form += std::string("<optgroup label=\"") + group.label + "\">\n";
        for (const auto &c : group.choices)
            form += std::string("<option value=\"") + c.value + "\">" + c.text + "</option>\n";
        form += "</optgroup>\n";
    }
    form += "</select></label>\n<p>Condition:\n";
    // The radio buttons share one name, so a browser sends at most one condition. None is
    // preselected, and a form sent without a choice is refused by the check as not filled in.
    for (const auto &c : demoforms::Conditions())
        form += std::string("<label><input type=\"radio\" name=\"condition\" value=\"") + c.value +
                "\"> " + c.text + "</label>\n";
    form += "</p>\n" + Text("price", "Price") +
            "<label><input type=\"checkbox\" name=\"agree\" value=\"" + demoforms::kAgreeValue +
            "\"> I accept the terms</label>\n" + Submit("Publish") + "</form>\n";
    return Page("Members: publish a listing", form);
}

// The browser fetches the image in a request of its own, so the page text does not contain its
// characters. The visitor's answer returns as "code", which CheckContact only tests for being
// filled in.
std::string Contact() {
    return Page("Contact", "<form method=\"post\" action=\"/contact\">\n" +
                               Text("name", "Your name") + Text("email", "E-mail") +
                               "<label>Message <textarea name=\"message\" rows=\"5\" "
                               "cols=\"50\"></textarea></label>\n"
                               "<p><img src=\"/captcha.png\" alt=\"validation image\"></p>\n" +
                               Text("code", "The characters on the image") + Submit("Send") +
                               "</form>\n");
}

// Being a GET form, it sends its fields in the query of the address, as in
// /search/results?q=bike&scope=all.
std::string Search() {
    std::string form = "<form method=\"get\" action=\"/search/results\">\n" +
                       Text("q", "Search for") + "<label>In <select name=\"scope\">\n";
    for (const auto &c : demoforms::SearchScopes())
        form += std::string("<option value=\"") + c.value + "\">" + c.text + "</option>\n";
    return Page("Search", form + "</select></label>\n" + Submit("Search") + "</form>\n");
}

// Both texts come from the caller and are escaped. The scope is shown as given, so a value such as
// "titles" appears and not its label.
std::string SearchResults(const std::string &query, const std::string &scope) {
    return Page("Search results", "<p>No listing matches \"" + HtmlEscape(query) + "\" in " +
                                      HtmlEscape(scope) + ".</p>\n");
}

// The two forms stand side by side, not nested, and have different actions, so sending one leaves
// out the fields of the other.
std::string TwoForms() {
    std::string radios;
    // Counts in characters, so that r is appended as the digit itself. The bounds match those in
    // CheckFeedback; widening one without the other would offer ratings that are refused.
    for (char r = '1'; r <= '5'; ++r)
        radios += std::string("<label><input type=\"radio\" name=\"rating\" value=\"") + r +
                  "\"> " + r + "</label>\n";
    return Page("Newsletter and feedback",
                "<h2>Newsletter</h2>\n<form method=\"post\" action=\"/newsletter\">\n" +
                    Text("email", "E-mail") + Submit("Subscribe") +
                    "</form>\n<h2>Feedback</h2>\n<form method=\"post\" action=\"/feedback\">\n"
                    "<p>Rating:\n" +
                    radios +
                    "</p>\n<label>Comment <textarea name=\"comment\" rows=\"4\" "
                    "cols=\"50\"></textarea></label>\n" +
                    Submit("Send feedback") + "</form>\n");
}

// The token travels in a hidden field and comes back with the form as "token". It has to be the
// one of the visitor's own session for a later comparison to succeed.
std::string Offer(const std::string &token) {
    return Page("Make a price offer",
                "<form method=\"post\" action=\"/offer\">\n"
                "<input type=\"hidden\" name=\"token\" value=\"" +
                    HtmlEscape(token) + "\">\n" + Text("title", "What you offer") +
                    Text("price", "Price") + Text("email", "E-mail") + Submit("Send offer") +
                    "</form>\n");
}

std::string Listed(const std::string &outcome, long long seq) {
    return Page("Thank you", "<p>" + HtmlEscape(outcome) + "</p>\n<p><a href=\"/listings/" +
                                 std::to_string(seq) +
                                 "\">View your listing</a></p>\n<p><a href=\"/\">Home</a></p>\n");
}

std::string Listing(const DemoSubmission &listing) {
    std::string rows;
    for (const auto &[name, value] : listing.fields)
        rows += "<tr><th>" + HtmlEscape(name) + "</th><td>" + HtmlEscape(value) + "</td></tr>\n";
    const std::string *title = listing.Field("title");
    return Page(title ? *title : std::string("Listing"), "<table>\n" + rows + "</table>\n");
}

// Takes plain text for both arguments and escapes it, so callers can pass refusal texts directly
// but cannot include markup such as links.
std::string Message(const std::string &title, const std::string &text) {
    return Page(title, "<p>" + HtmlEscape(text) + "</p>\n<p><a href=\"/\">Home</a></p>\n");
}

}  // namespace demopages
