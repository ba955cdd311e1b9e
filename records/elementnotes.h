#pragma once

#include <string>
#include <vector>

#include "records/siterecords.h"

// The 13 element kind names; an element's kind (flg and 31) indexes them.
const std::vector<std::string> &KindNames();

// The kind whose name equals name in any letter case, or -1 when there is none.
int KindIndex(const std::string &name);

// What decides whether an element is sent, as the element dialog offers it: nothing (it is
// always sent), a check box that is ticked, a radio group or select with a chosen option, a
// submit button that is pressed.
enum class SendMark { None, Ticked, Chosen, Pressed };
SendMark SendMarkOf(long long flg);
// Whether the element's mark is on (ticked, chosen, pressed); true without a mark.
bool SendMarkOn(long long flg);
// The flags with the element's mark set or cleared; unchanged without a mark.
long long WithSendMark(long long flg, bool on);

// An element whose value is one of its options: a select, or a radio group with options.
bool OffersOptions(const TWElement &element);

// True for a password element with a typed value: lists show it as MaskedValue, never in
// clear.
bool IsSecretValue(const TWElement &element);
// What a list shows in place of a secret value (UTF-8).
const std::string &MaskedValue();

// "FormSubmit", "RegUser", "UserLogin" or "ClickLink" for the action type, then " Get" or
// " Post" for methods 1 and 2.
std::string UrlNotes(const TWUrl &url);

// The kind name; then the send state: ", Ticked" or ", Unticked" for a check box, the number
// of options of a radio group and ", None chosen" for one (or a select) that sends nothing,
// ", Pressed" or ", Not pressed" for a submit button; then ", Img" when the value is on an
// image, ", Live" when it is taken from the live page and ", Guessed" when its binding is a
// guess not yet accepted. A kind without a name (flag values
// beyond the list) shows no name.
std::string ElementNotes(const TWElement &element);
