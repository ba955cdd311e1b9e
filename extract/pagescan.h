#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// The first stage of reading a page's forms: one pass over the page (in UTF-8) that keeps
// what the HTML standard's tree builder decides for forms, with the elements themselves
// left out: which form each control belongs to (the open form, or the one its form="id"
// names; a <form> inside an open form is ignored), which controls are disabled (by their
// own attribute or a disabled fieldset), inside a datalist, or labelled, the options of
// each select, a textarea's text, and the page's first <base href>. Nothing inside
// comments, scripts, styles, templates or other raw text is read.
//
// Beside what a browser sends, it keeps what a person sees of each control: the caption a
// page puts next to it where it has no label (the text before it in its block, or in a
// table the cell before it or the cell above it in a caption row), its fieldset's legend,
// the texts its aria-labelledby and aria-describedby name, a button's text, the heading
// before a form, and whether the control is hidden from people inside its form (by its
// own or an enclosing element's style, class, hidden or aria-hidden attribute, or taken
// out of the keyboard order): such a field is a trap for robots. Style sheets in the page
// count where a rule hides a class or an id outright.

// Work done, for checks that the scan stays linear.
struct ScanStats {
    std::size_t bytes = 0;  // page bytes the tokenizer went past, over every scan
    std::size_t scans = 0;  // pages scanned
};

// An attribute's value as the page gives it, and whether the tag had the attribute.
struct ScanAttr {
    std::string value;
    bool present = false;
};

struct ScanOption {
    std::string text;  // its text, white space stripped and collapsed (at most kScanTextMax)
    ScanAttr label, value;
    bool selected = false;
    bool disabled = false;  // its own attribute or its option group's
};

// The attributes of a control that are read.
enum class ControlAttr : unsigned char {
    Type,
    Name,
    Value,
    Id,
    Placeholder,
    AriaLabel,
    Title,
    Dirname,
    Dir,
    FormAction,
    FormMethod,
    FormEnctype,
    Min,
    Max,
    Step,
    Size,
    AriaLabelledBy,
    AriaDescribedBy
};

// How a control is hidden from the people who fill in its form.
enum class Concealment : unsigned char {
    None,
    Style,       // its style hides it or puts it off the screen
    Class,       // a class that hides it (its name, or a rule of the page's style sheets)
    Attribute,   // the hidden attribute
    AriaHidden,  // aria-hidden="true"
    NoTab,       // tabindex="-1": the keyboard never reaches it
    Wrapper,     // an element around it inside the form is hidden
};

struct ScanControl {
    enum class Tag : unsigned char { Input, Button, Select, Textarea };
    Tag tag = Tag::Input;
    bool disabled = false, checked = false, multiple = false, inDatalist = false;
    int form = -1;        // the index of its form, -1 when it has none
    std::size_t pos = 0;  // where its start tag begins
    // An input's type keyword in lower case ("text" for a missing or unknown type); the
    // type attribute in lower case for the other controls.
    std::string type;
    // Its attributes, of those read: attrCount of them from attrFirst in RawScan::attrs.
    std::uint32_t attrFirst = 0;
    std::uint32_t attrCount = 0;
    Concealment concealed = Concealment::None;
    int fieldset = -1;  // the nearest fieldset around it (an index of the scan's own)
    // Its words beside it, in RawScan::captions; kNoCaptions when it has none.
    std::uint32_t captions = 0xFFFFFFFFu;
    // Its options, text and label, in RawScan::extras; kNoExtras when it has none.
    std::uint32_t extras = 0xFFFFFFFFu;
};

// What only some controls have, kept apart so that a page of a million plain fields stays
// small: a select's options, a textarea's default text or a button's text, and the text of
// its first label.
struct ScanExtras {
    std::vector<ScanOption> options;
    std::string text;
    std::string label;
};
inline constexpr std::uint32_t kNoExtras = 0xFFFFFFFFu;

// What a person sees beside a control (each at most kScanTextMax bytes): the caption before
// it, the text after it up to the next control or block (a radio button's or check box's
// own words), its fieldset's legend, and the texts of the elements its aria-labelledby and
// aria-describedby attributes name. Kept apart, for the controls that have any.
struct ScanCaptions {
    std::string caption, after, legend, labelledBy, describedBy;
};
inline constexpr std::uint32_t kNoCaptions = 0xFFFFFFFFu;

struct ScanForm {
    std::size_t pos = 0;
    ScanAttr id, name, method, action, enctype, acceptCharset;
    std::string heading;  // the last heading before its first control
};

// An image inside a form: a validation image is one.
struct ScanImage {
    int form = -1;  // the form it stands in
    ScanAttr src, alt, id, cls;
};

struct RawScan {
    std::vector<ScanForm> forms;
    std::vector<ScanImage> images;  // in page order
    // In page order. Deques: a page of a million controls grows them without ever holding
    // two copies at once.
    std::deque<ScanControl> controls;
    ScanAttr baseHref;
    // The controls' attributes, each control's together: views into the page, or into
    // texts for values whose references or line breaks had to be decoded. The page must
    // outlive the scan.
    std::deque<std::pair<ControlAttr, std::string_view>> attrs;
    std::deque<std::string> texts;
    std::vector<ScanCaptions> captions;
    std::deque<ScanExtras> extras;

    // A control's options, text and label: made for it when it has none yet.
    ScanExtras &ExtrasOf(ScanControl &c) {
        if (c.extras == kNoExtras) {
            c.extras = static_cast<std::uint32_t>(extras.size());
            extras.emplace_back();
        }
        return extras[c.extras];
    }
    // A control's options, text and label; empty ones when it has none.
    const ScanExtras &ExtrasOf(const ScanControl &c) const {
        static const ScanExtras kNone;
        return c.extras == kNoExtras ? kNone : extras[c.extras];
    }

    // A control's words beside it: made for it when it has none yet.
    ScanCaptions &CaptionsOf(ScanControl &c) {
        if (c.captions == kNoCaptions) {
            c.captions = static_cast<std::uint32_t>(captions.size());
            captions.emplace_back();
        }
        return captions[c.captions];
    }
    // A control's words beside it; empty ones when it has none.
    const ScanCaptions &CaptionsOf(const ScanControl &c) const {
        static const ScanCaptions kNone;
        return c.captions == kNoCaptions ? kNone : captions[c.captions];
    }

    // A control's attribute; nullptr when it has none.
    const std::string_view *Get(const ScanControl &c, ControlAttr a) const {
        for (std::uint32_t i = c.attrFirst; i < c.attrFirst + c.attrCount; ++i)
            if (attrs[i].first == a)
                return &attrs[i].second;
        return nullptr;
    }
    // A control's attribute; "" when it has none.
    std::string_view Str(const ScanControl &c, ControlAttr a) const {
        const std::string_view *v = Get(c, a);
        return v ? *v : std::string_view();
    }
};

// The longest option or label text kept (bytes, after white space is collapsed).
inline constexpr std::size_t kScanTextMax = 200;

RawScan ScanTree(std::string_view page, ScanStats *stats = nullptr);
