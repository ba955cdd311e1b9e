#pragma once

#include <string>
#include <vector>

#include "engine/siteplan.h"

// What "Check Websites" compares: each website's URLs with the forms they learned, read from
// the database on the window thread (dm's query objects; errors pass through).

struct CheckField {
    std::string name;
    long long flg = 0;  // nves.flg as a whole
};

struct CheckUrl {
    long long uid = 0;
    int tag = 0;      // FormSubmit, RegUser or UserLogin
    std::string url;  // the page that holds the form
    std::string act;  // where the form goes
    int met = 0;      // 1 GET, 2 POST, 3 a link, 0 nothing learned yet
    std::vector<CheckField> fields;
    bool IsForm() const { return met == 1 || met == 2; }
};

struct CheckSite {
    long long wid = 0;
    std::string name;
    bool browser = false;        // its pages are read in a browser
    std::string host;            // "host:port" of its first page, for the limits per host
    std::vector<CheckUrl> urls;  // in the website's order, logins first
    // Its login as a run sends it with the templet's user, so that the pages behind it are
    // read as a member sees them; a plain website's only.
    std::vector<PlanUrl> login;
    std::string loginFailure;  // why it cannot be sent
    std::vector<std::string> secrets;
    // The pages to fetch, each once, in order: the login pages first.
    std::vector<std::string> Pages() const;
    // How many of them are login pages, read before the login is sent.
    std::size_t LoginPages() const;
};

// The websites of templet tid, in list order, with their URLs and fields, and their logins
// with the values of the templet's user.
std::vector<CheckSite> ReadCheckSites(long long tid);
// The same for one website.
CheckSite ReadCheckSite(long long wid);
