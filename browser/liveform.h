#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "extract/formscan.h"

// The forms of a page as its scripts left it, read in a browser and turned into the same
// records a plain page's scan gives (PageForm and FormElement, with the same rules for what
// a form sends), so that binding, the element list and the element dialog take them as they
// are. A control without a name is named by a selector that finds it again (its element
// carries the selector flag). Pure: no browser, no window.

// A button or link that may open a form that is not shown yet ("Post an ad").
struct LiveOpener {
    std::string name;  // its name, else its selector
    bool selector = false;
    std::string text;
};

struct LivePage {
    std::string url;
    // <form>s, and groups of controls outside forms that have a field to fill.
    std::vector<PageForm> forms;
    std::vector<LiveOpener> openers;
};

// Reads what the page's form reader returned (a JSON text). Malformed input gives a page
// without forms.
LivePage ParseLivePage(std::string_view json);

// Whether a page's HTML holds a <script> tag (in any letter case): only then can its
// scripts build a form that its HTML does not hold.
bool PageHasScripts(std::string_view html);

// A form that a user fills in: it has a field other than hidden ones and buttons.
bool IsUsableForm(const PageForm &form);
bool HasUsableForm(const std::vector<PageForm> &forms);

// The element of a click that a browser makes before the fields after it: a button that
// opens the form, a wizard's "Next".
FormElement StepElement(const std::string &name, bool selector, const std::string &text);

// A form learned as its steps in order: each step's fields, the step's button that leads on
// as a step element, and the last step's fields and buttons. The first step's address,
// method and encoding are the form's.
PageForm JoinSteps(const std::vector<PageForm> &steps, const std::vector<FormElement> &nexts);

// The button a step presses to go on: its pressed submit button (nothing when it has none).
const FormElement *PressedButton(const PageForm &form);

// Whether a button's text says it goes to the next step of a wizard.
bool IsNextText(std::string_view text);
