#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "extract/formscan.h"
#include "net/httptypes.h"

// A page of a list of websites as it came back: its forms, or what kept it from having any
// to learn.
struct ListPage {
    enum class State { Waiting, Loaded, Failed, Cancelled };
    State state = State::Waiting;
    int status = 0;           // the final status; 0 when no answer came
    std::string error;        // why it failed
    std::string finalUrl;     // where the answer came from, after redirects
    std::string contentType;  // the answer's Content-Type
    bool scripts = false;     // the page has scripts
    bool browser = false;     // its forms were read in a browser: a Browser website
    // The page's first forms, at most kMaxFormsKept of them, and how many it has.
    static constexpr std::size_t kMaxFormsKept = 50;
    std::vector<PageForm> forms;
    std::size_t formCount = 0;

    bool Loaded() const { return state == State::Loaded; }
    // Whether the answer is a web page: HTML, or of no stated type.
    bool IsWebPage() const;
};

// Reads an answer to the request for address.
ListPage ReadListPage(const HttpResponse &response, const std::string &address);

// Whether a page is worth reading in a browser too: it came as HTML with scripts and
// shows no form that a user fills in.
bool NeedsBrowser(const ListPage &page);

// Whether a page holds a <script> tag (in any letter case).
bool HasScripts(std::string_view page);

// What kept the page from a form to learn, as the review table says it: "" when it has
// forms. Forms of the wrong kind are the caller's to judge.
std::string PageProblem(const ListPage &page);
