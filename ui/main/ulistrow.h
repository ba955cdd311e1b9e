#pragma once

#include <string>
#include <vector>

#include "ui/main/ulistlearn.h"
#include "ui/main/ulistpage.h"
#include "ui/main/usitelist.h"

// One website of a list under review, without windows: its pages as they came, the form
// chosen on each, what was learned from them, and what stands in the way.

struct TListRow {
    TListLine entry;
    TListPage page;
    TListPage loginPage;  // only with a login address
    // The stored website whose URLs have this address already: its name and key.
    std::string storedAs;
    long long storedWid = 0;
    int form = -1;  // the chosen form of the page; -1 none
    bool formByUser = false;
    int loginForm = -1;           // the chosen form of the login page; -1 none
    TLearnedUrl submit;           // learned from the chosen form
    TLearnedUrl login;            // learned from the chosen login form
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
void LearnRow(TListRow &row, const TListTemplet &templet);

// LearnRow, then the row is ticked as AcceptedByDefault says unless the user ticked or
// cleared it.
void LearnRowAndTick(TListRow &row, const TListTemplet &templet);

// Whether "Create" takes the row unless the user says otherwise: a form was learned, the
// login page's too when there is one, and the address is not stored yet.
bool AcceptedByDefault(const TListRow &row);

// What stands in the way of the row, in the words of the review table; empty when nothing.
std::vector<std::string> RowProblems(const TListRow &row);

// The fields column: "4 bound, 1 unbound", with the login form's after a semicolon.
std::string FieldsText(const TListRow &row);

// The fields that no attribute took, one a line (the login form's marked so).
std::string UnboundText(const TListRow &row);

// The website to store: named as the list names it, its address the page's; the login URL
// first when there is a login address, then the form page. A page without a learned form
// gives a URL without a method and elements, to be learned in the website dialog.
TSiteRecord SiteOfRow(const TListRow &row);
