#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "extract/options.h"

// Reads the web forms of a page and the elements of one of them by plain marker searches,
// in time linear in the page size. The page is not parsed as a document: forms and fields
// built by scripts are not seen, and forms inside comments are.

// The element kinds in the order of their numbers (bits 1 to 5 of an element's flags).
inline constexpr std::array<std::string_view, 13> kKindNames = {
    "Custom", "Text",  "Select", "Textarea", "Hidden", "Password", "Checkbox",
    "Button", "Image", "Radio",  "Reset",    "Submit", "File"};
enum ElementKind : int { KindCustom = 0, KindText = 1, KindSelect = 2, KindTextarea = 3 };

// The kind number of a name in any letter case; -1 when it is none of the kind names.
int KindOfName(std::string_view name);

// One form of the page.
struct PageForm {
    std::size_t pos = 0;  // where its "<form" starts in the page (counted from 0)
    std::string method;   // as written; "" when the tag has none
    std::string action;   // as written; the page address when the tag has none
    // The form's line in the list the user picks from: method, ": ", action.
    std::string ListText() const { return method + ": " + action; }
};

// One named input, select or textarea of a form.
struct FormElement {
    std::string name;                    // never empty
    std::string value;                   // an input's value attribute; "" for selects and textareas
    int flg = 0;                         // the kind number
    bool checked = false;                // an input's tag carries "checked"
    std::vector<ElementOption> options;  // a select's options in page order
};

// The forms of the page in page order. Attribute values are decoded; a bare "<form>"
// is listed with an empty method and the page address as its action.
std::vector<PageForm> ListForms(std::string_view page, std::string_view pageUrl);

// The text between a form's "<form" and the next "</form" (the rest of the opening tag
// included), trimmed; "" when no "</form" follows.
std::string_view FormBlock(std::string_view page, std::size_t formPos);

// The named elements of a form block: every input, then every select with its options,
// then every textarea, each in page order. Inputs of an unknown or empty type are text
// inputs (kind 1); inputs without a type are kind 0.
std::vector<FormElement> ReadElements(std::string_view block);
std::vector<FormElement> ReadFormElements(std::string_view page, const PageForm &form);

// The method code a method text gives: 1 for GET, 2 for POST (any letter case), 0 for
// anything else, which leaves a URL's method as it was.
int MethodCode(std::string_view method);

// Where the form is sent: the action joined to the page address, and the method code.
struct FormTarget {
    std::string action;
    int met = 0;
};
FormTarget TargetOf(const PageForm &form, std::string_view pageUrl);

// The first form that is sent to action with method met (1 GET, 2 POST); a form whose
// method is neither counts as GET, as a browser sends it. nullptr when none is.
const PageForm *FindForm(const std::vector<PageForm> &forms, std::string_view pageUrl,
                         std::string_view action, int met);

// The value the page holds for an element now: a select's last option marked selected,
// else its first option; the value attribute of an element without options ("" for a
// select without options and for a textarea).
std::string CurrentValue(const FormElement &element);
