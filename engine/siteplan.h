#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/entrylist.h"
#include "engine/formencode.h"

// One URL of a website as a run sends it: read from the database on the window thread, then
// sent without touching the database.
struct PlanUrl {
    long long uid = 0;
    std::string url;  // the form's page
    std::string act;  // where the form goes
    int met = 0;      // 1 GET, 2 POST, 3 follow the link, else nothing can be sent
    FormEnctype enctype = FormEnctype::UrlEncoded;
    std::string charset;                     // "" is UTF-8
    std::vector<StoredElement> elements;     // in page order, values resolved
    std::vector<std::size_t> images;         // elements read off an image; value: its address
    std::vector<std::size_t> live;           // elements whose value the live page gives
    std::map<std::size_t, FormEntry> files;  // the uploads, read, by element
    std::string oktext, failtext;            // the success check
    bool HasCheck() const { return !oktext.empty() || !failtext.empty(); }
    bool IsForm() const { return met == 1 || met == 2; }
    // The address its request goes to: the form's action, or the page of a link.
    const std::string &Target() const { return IsForm() ? act : url; }
};

// What one website sends in a run.
struct SitePlan {
    long long wid = 0;
    std::string name;
    std::string host;            // the host of its first request, for the per-host limit
    int mainType = 1;            // FormSubmit or RegUser
    std::vector<PlanUrl> login;  // sent first (a submission's UserLogin URLs)
    std::vector<PlanUrl> main;   // then these
    std::string failure;         // why it cannot be sent at all; nothing is sent then
    bool browser = false;        // sent in a browser page instead of by plain requests
    // The values of its password fields and of fields bound to a password attribute: no
    // reason ever quotes them, whatever a page echoes back.
    std::vector<std::string> secrets;
    bool NeedsImage() const;
    int Steps() const { return static_cast<int>(login.size() + main.size()); }
};

// The URLs of an action type with the values of a product, in the website's order (by
// number, then by key). An element bound to an attribute that no longer exists, or an
// upload that cannot be read, sets failure naming it. Database errors pass through.
std::vector<PlanUrl> ReadPlanUrls(long long wid, int actType, long long pid, std::string *failure,
                                  std::vector<std::string> *secrets = nullptr);

// A submission: the login URLs with the user's values, then the submit URLs with the
// product's. A registration: the registration URLs with the user's values.
SitePlan ReadSubmitPlan(long long wid, long long uid, long long pid);
SitePlan ReadRegisterPlan(long long wid, long long uid);

// The host (and port) of a plan's first request, for the per-host limit; "" when none.
std::string PlanHost(const SitePlan &plan);

// text with every secret (of at least 3 bytes) replaced by "********".
std::string WithoutSecrets(std::string text, const std::vector<std::string> &secrets);
