#pragma once

#include <string>
#include <vector>

struct PageForm;

// Which form of a page is the one to learn for a templet.

// A form that searches the site: no password, few fields to fill, one of them a search box,
// or the form itself named for searching.
bool IsSearchForm(const PageForm &form);

// A form that logs in: one password and at most two other fields to fill.
bool IsLoginForm(const PageForm &form);

// Whether a form's fields take the attributes of the user templet rather than the product
// templet's: the form of a registration or login URL (action type 2 or 3), or a form that
// logs in.
bool BindsToUserTemplet(int actType, const PageForm &form);

// How many of the attributes the form's applied proposals bind (each attribute counted
// once).
int BoundAttributeCount(const PageForm &form, const std::vector<std::string> &attributes);

// The form of a login page to learn: the first form that logs in, else the first with a
// password field; -1 when there is none.
int ChooseLoginForm(const std::vector<PageForm> &forms);

// A form that creates an account: a password to choose and fields a login never has, or
// words that say so.
bool IsRegistrationForm(const PageForm &form);

// The registration form of a page; -1 when there is none.
int ChooseRegistrationForm(const std::vector<PageForm> &forms);

// The form that binds the most of the attributes, passing over search and login forms;
// among equals the one with more fields to fill, then the first. -1 when every form is a
// search or login form, or there is none.
int ChooseForm(const std::vector<PageForm> &forms, const std::vector<std::string> &attributes);
