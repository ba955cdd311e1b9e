#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "extract/options.h"
#include "extract/pagescan.h"

// The web forms of a page as a browser reads them (the HTML standard's parsing) and the
// fields each one sends at its defaults (the standard's entry list), in time linear in the
// page size. As in a browser, a <form> tag met while a form is open is ignored, so a form
// left open takes every field up to the next </form> or the end of the page, and fields
// join a form by their form="id" wherever they stand. Forms and fields built by scripts are
// not seen; the content of <svg> and <math> is read as HTML.

// The element kinds in the order of their numbers (bits 1 to 5 of an element's flags).
inline constexpr std::array<std::string_view, 13> kKindNames = {
    "Custom", "Text",  "Select", "Textarea", "Hidden", "Password", "Checkbox",
    "Button", "Image", "Radio",  "Reset",    "Submit", "File"};
enum ElementKind : int {
    KindCustom = 0,
    KindText = 1,
    KindSelect = 2,
    KindTextarea = 3,
    KindHidden = 4,
    KindPassword = 5,
    KindCheckbox = 6,
    KindButton = 7,
    KindImage = 8,
    KindRadio = 9,
    KindReset = 10,
    KindSubmit = 11,
    KindFile = 12
};

// How a control is sent, beside its kind, in a form element's flg. Where the records of a
// form are made from it, these bits are carried into the stored flags.
inline constexpr int kSendToggle = 1 << 8;      // sent only when kSendOn is set
inline constexpr int kSendOn = 1 << 9;          // ticked, or an option chosen
inline constexpr int kSendSubmitter = 1 << 10;  // a submit button: sent only when pressed
inline constexpr int kSendPressed = 1 << 11;    // the button a browser presses

// One field of a form as it is stored: a named input, select, textarea or submit button,
// or a radio group.
struct FormElement {
    // Never empty, except for a nameless image button that is pressed (it sends "x" and
    // "y").
    std::string name;
    // What it sends: an input's value as the standard cleans it for its type (a check box
    // or radio "on" without one, a submit button "Submit" without one); a select's or
    // radio group's chosen option; a textarea's text; "" for a file (its path on this
    // computer is set later).
    std::string value;
    // The kind (bits 1 to 5) and the send bits below: check boxes, radio groups, and
    // selects that send nothing at their defaults carry kSendToggle, with kSendOn when they
    // send; submit buttons carry kSendSubmitter, the first enabled one kSendPressed.
    int flg = 0;
    bool checked = false;                // a check box or radio group that sends
    std::vector<ElementOption> options;  // a select's or a radio group's, in page order
    // What the page says the field means.
    std::string id, label, placeholder, ariaLabel, title;
    // What a person sees beside it (see pagescan.h): the caption before it (a button's own
    // text), its fieldset's legend, the texts its aria-labelledby and aria-describedby name.
    std::string caption, legend, labelledBy, describedBy;
    // How it is hidden from people inside its form: a trap for robots when it is a field to
    // fill in.
    Concealment concealed = Concealment::None;
    // An input's type keyword in lower case ("text" for a missing or unknown type, "email",
    // "tel"...); "" for selects, textareas and buttons.
    std::string type;
};

// An image that stands inside a form.
struct FormImage {
    std::string src;  // its address read against the page's base address
    std::string alt, id, cls;
};

// One form of the page.
struct PageForm {
    std::size_t pos = 0;  // where its start tag begins in the page as decoded
    std::string id, name;
    std::string method;  // the method attribute as written; "" when none
    std::string action;  // the action attribute as written; "" when none
    // Where a browser sends the form when its first submit button is pressed (its
    // formaction, formmethod and formenctype count): the action read against the page's
    // base address, without a fragment ("" when it names no address); the page's own
    // address for an empty or missing action.
    std::string target;
    int met = 1;          // 1 GET (also a missing, unknown or "dialog" method), 2 POST
    std::string enctype;  // "" (urlencoded), "multipart/form-data" or "text/plain"
    std::string charset;  // the encoding it is sent in: "" for UTF-8, else its name
    std::vector<FormElement> elements;  // the fields it sends, in page order
    std::vector<FormImage> images;      // the images inside it, in page order
    std::string heading;                // the last heading before its first field

    // The form's line in the list the user picks from: its id or name, method, address
    // and first field names.
    std::string ListText() const;
};

// A page's forms.
struct PageScan {
    std::string url;       // the page's address (after redirects)
    std::string baseUrl;   // what relative addresses are read against
    std::string encoding;  // the page's encoding
    std::vector<PageForm> forms;
};

// Reads a page as the server sent it: contentType is its Content-Type header's value
// (its charset counts) when known. pageUrl is the page's final address, after redirects.
// With names, each form holds only the fields of those names (its address, method and
// encoding are read as always), so that reading a few fields of a huge page stays small.
PageScan ScanPage(std::string_view bytes, std::string_view pageUrl,
                  std::string_view contentType = {}, ScanStats *stats = nullptr,
                  const std::unordered_set<std::string_view> *names = nullptr);

// The forms of the page in page order.
std::vector<PageForm> ListForms(std::string_view bytes, std::string_view pageUrl,
                                std::string_view contentType = {});

// The method code of a method attribute: 2 for POST (any letter case), else 1: GET, a
// missing or unknown method and "dialog" all send by GET here.
int MethodCode(std::string_view method);

// The encoding type of an enctype attribute: "multipart/form-data" or "text/plain" (any
// letter case) as written in lower case, else "" (urlencoded).
std::string EnctypeName(std::string_view enctype);

// Where the form is sent: its target, or its action as written when that names no address.
struct FormTarget {
    std::string action;
    int met = 1;
};
FormTarget TargetOf(const PageForm &form);

// The first form that is sent to action with method met (1 GET, 2 POST); nullptr when
// none is.
const PageForm *FindForm(const std::vector<PageForm> &forms, std::string_view action, int met);
