#pragma once

#include <QDate>
#include <QString>
#include <string>

#include "records/outcomeclasses.h"

// Column texts of the website list, without widgets.

// "Registered" when bit 2 is set, else "Unregistered" when bit 1 is set, else empty.
QString MemberText(long long tag);

// The marks of bits 3 and 4: "", "ByHand", "Ignored" or "ByHand, Ignored".
QString NotesText(long long tag);
// The same followed by the class of the chosen product's last outcome ("Posted",
// "Field error: E-mail"), when it has one.
QString NotesText(long long tag, OutcomeClass cls, const std::string &field);

// The tool tip of an outcome: its class (and the item it made), then its reason as ReasonTip
// gives it; "" when it has neither.
QString OutcomeTip(OutcomeClass cls, const std::string &field, const std::string &item,
                   const std::string &reason);

// The system's date separator, taken from its short date format ("/" when it has none).
QString DateSeparator();

// A date as month and day without leading zeros ("m/d"), joined by sep.
QString ShortDateText(const QDate &date, const QString &sep);

// The "Submission" cell of a log row: the stored date (as "YYYY-MM-DD...") in "m/d"
// form, then ": Succ!" for flg 1, ": Fail!" for flg 2, or ": Sent?" for flg 3 (sent when the
// program ended, so in doubt). A date that cannot be read is shown as stored.
QString LogText(const QString &dating, long long flg, const QString &sep);

// The tool tip of a reason: "" for none, else the text (bytes decoded, addresses without
// user name, password, query and fragment) as one escaped paragraph, so that markup quoted
// from a page is shown as written and long texts wrap.
QString ReasonTip(const std::string &reason);

// True for web addresses only (http or https in any letter case, with a host): the only
// stored addresses that "Open Website" hands to the desktop.
bool IsWebAddress(const QString &text);
