#pragma once

#include <vector>

#include "extract/formscan.h"
#include "ui/site/urecords.h"

// What "Get Element" takes from a form of a page into the website dialog's records.

// Bit of an element's flags that marks a value read from the live page when the form is
// sent (hidden inputs often carry a per-session token or a value that goes stale).
inline constexpr int kLiveValueBit = 8;

// The records of a form's named fields, in the order given: not stored, no attribute, the
// kind as the flags, the value attribute as the value, a select's options; hidden inputs
// carry the live-value bit.
std::vector<TWElement> ExtractedElements(const std::vector<FormElement> &fields);

// Takes a form's action URL into a URL record, and its method when it is GET or POST (any
// other method text leaves the record's method as it was).
void TakeFormTarget(TWUrl &url, const FormTarget &target);
