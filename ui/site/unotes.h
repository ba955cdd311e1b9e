#pragma once

#include <string>
#include <vector>

#include "ui/site/urecords.h"

// The 13 element kind names; an element's kind (flg and 31) indexes them.
const std::vector<std::string> &KindNames();

// The kind whose name equals name in any letter case, or -1 when there is none.
int KindIndex(const std::string &name);

// The kind of a select element, the only kind that has options.
constexpr int kSelectKind = 2;
// The kind of a password input.
constexpr int kPasswordKind = 5;

// True for a password element with a typed value: lists show it as MaskedValue, never in
// clear.
bool IsSecretValue(const TWElement &element);
// What a list shows in place of a secret value (UTF-8).
const std::string &MaskedValue();

// "FormSubmit", "RegUser", "UserLogin" or "ClickLink" for the action type, then " Get" or
// " Post" for methods 1 and 2.
std::string UrlNotes(const TWUrl &url);

// The kind name, then ", Img" when the value is on an image and ", Live" when it is taken
// from the live page. A kind without a name (flag
// values beyond the list) shows no name.
std::string ElementNotes(const TWElement &element);
