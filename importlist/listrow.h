#pragma once

#include <string>
#include <vector>

#include "importlist/listlearn.h"
#include "importlist/listpage.h"
#include "importlist/sitelist.h"

// One website of a list under review, without windows: its pages as they came, the form
// chosen on each, what was learned from them, and what stands in the way.

struct ListRow {
    ListLine entry;
    ListPage page;
    ListPage loginPage;  // only with a login address
    // The stored website whose URLs have this address already: its name and key.
    std::string storedAs;
    long long storedWid = 0;
    int form = -1;  // the chosen form of the page; -1 none
    bool formByUser = false;
    int loginForm = -1;  // the chosen form of the login page; -1 none
    // The registration form: on the page, else on the login page (regOnLogin); -1 none.
    int regForm = -1;
    bool regOnLogin = false;
    LearnedUrl submit;    // learned from the chosen form
    LearnedUrl login;     // learned from the chosen login form
    LearnedUrl registry;  // learned from the registration form
    // The user accepted the proposals too unsure to apply: they are bound as well.
    bool acceptUnsure = false;
    bool accepted = false;        // "Create" takes it
    bool acceptedByUser = false;  // the user ticked or cleared it
    long long wid = 0;            // the website stored from this row; 0 while none

    bool HasLogin() const { return !entry.login.empty(); }
    // Every page it needs came back, or failed, or was cancelled.
    bool Settled() const;
};

// Chooses the forms (the page's form that binds the most of the product templet's
// attributes, passing over search and login forms, unless the user chose one; the login
// page's login form) and learns them.
void LearnRow(ListRow &row, const ListTemplet &templet);

// LearnRow, then the row is ticked as AcceptedByDefault says unless the user ticked or
// cleared it.
void LearnRowAndTick(ListRow &row, const ListTemplet &templet);

// Whether "Create" takes the row unless the user says otherwise: a form was learned, the
// login page's too when there is one, and the address is not stored yet.
bool AcceptedByDefault(const ListRow &row);

// What stands in the way of the row, in the words of the review table; empty when nothing.
std::vector<std::string> RowProblems(const ListRow &row);

// The fields column: "4 bound, 1 unbound", with the login form's and the registration
// form's after semicolons.
std::string FieldsText(const ListRow &row);

// What became of every field of the row's forms, one a line, for the fields column's tool tip.
std::string FieldsTip(const ListRow &row);

// How many proposals of the row's forms are too unsure to apply.
int UnsureCount(const ListRow &row);

// The unsure column's text: the proposals the user may accept ("price → Price?"); "" for
// none.
std::string UnsureText(const ListRow &row);

// The bindings the user made by accepting the row's unsure proposals, to be remembered.
std::vector<LearnedField> AcceptedFields(const ListRow &row);

// The fields that no attribute took, one a line (the login form's marked so).
std::string UnboundText(const ListRow &row);

// The website to store: named as the list names it, its address the page's; the
// registration URL first when a registration form was found, then the login URL when there
// is a login address, then the form page. A page without a learned form (and without a
// registration form) gives a URL without a method and elements, to be learned in the website
// dialog. The bindings that were guessed are the user's own: the review showed them.
SiteRecord SiteOfRow(const ListRow &row);
