#pragma once

#include <string>
#include <vector>

#include "extract/formscan.h"
#include "extract/pagescan.h"

// The fields a form sends at its defaults, built from the controls the page scan found, as
// the HTML standard builds a form's entry list: disabled and nameless controls left out,
// radio buttons of one name as one group, check boxes and selects that send nothing marked
// so, submit buttons marked as such and the pressed one as pressed, input values as their
// types keep them.

// An input of type submit or image, or a button of the submit type.
bool IsSubmitButton(const ScanControl &c);

// The fields of a form whose controls are members (indices into raw.controls, in page
// order); pressed is the pressed button's index (-1 for none), charset the name of the
// encoding the form is sent in (what a "_charset_" field sends). The controls' texts are
// moved into the fields.
std::vector<FormElement> BuildFormElements(RawScan &raw, const std::vector<int> &members,
                                           int pressed, const std::string &charset);
