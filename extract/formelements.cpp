#include "extract/formelements.h"

#include <optional>
#include <unordered_map>
#include <utility>

#include "extract/ascii.h"
#include "extract/inputvalue.h"

namespace {

// A button element's type: "submit" unless it says "reset" or "button".
std::string_view ButtonType(const ScanControl &c) {
    if (c.type == "reset" || c.type == "button")
        return c.type;
    return "submit";
}

// The kind number of an input: its type's kind name; a text input, also of an unknown
// type, is "Text"; an input without a type attribute "Custom".
int InputKind(const RawScan &raw, const ScanControl &c) {
    // Get tells an input without a type attribute from one that spells out "text"; both would
    // otherwise fall through to KindText below.
    if (!raw.Get(c, ControlAttr::Type))
        return KindCustom;
    const std::string_view type = c.type;
    static const std::pair<std::string_view, int> kKinds[] = {
        {"hidden", KindHidden}, {"password", KindPassword}, {"checkbox", KindCheckbox},
        {"button", KindButton}, {"image", KindImage},       {"radio", KindRadio},
        {"reset", KindReset},   {"submit", KindSubmit},     {"file", KindFile}};
    for (const auto &[name, kind] : kKinds)
        if (type == name)
            return kind;
    return KindText;
}

// Inputs and textareas whose direction a dirname attribute sends.
bool SendsDirection(const ScanControl &c) {
    if (c.tag == ScanControl::Tag::Textarea)
        return true;
    if (c.tag != ScanControl::Tag::Input)
        return false;
    static const std::string_view kTypes[] = {"hidden", "text",  "search",  "tel",
                                              "url",    "email", "password"};
    const std::string_view type = c.type;
    for (std::string_view t : kTypes)
        if (t == type)
            return true;
    return false;
}

// The display size of a select: its size attribute when it is a number, else 4 for a
// multiple select and 1 for the others.
long DisplaySize(const RawScan &raw, const ScanControl &c) {
    // A size that does not start with a digit, such as "+3" or "abc", leaves i at 0 and falls to
    // the default, while "3px" counts as 3 and "0" as 1.
    if (raw.Get(c, ControlAttr::Size)) {
        std::string_view s = raw.Str(c, ControlAttr::Size);
        while (!s.empty() && IsAsciiWhite(s.front()))
            s.remove_prefix(1);
        long v = 0;
        std::size_t i = 0;
        // The bound on v ends the reading before a long number can overflow: "1234567" gives
        // 123456. Select only asks whether the size is 1, so the dropped digits change nothing.
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && v < 100000)
            v = v * 10 + (s[i++] - '0');
        if (i > 0)
            return v == 0 ? 1 : v;
    }
    return c.multiple ? 4 : 1;
}

ElementOption MakeOption(const ScanOption &o) {
    ElementOption option;
    option.onam = o.label.present && !o.label.value.empty() ? o.label.value : o.text;
    option.oval = o.value.present ? o.value.value : o.text;
    // The text is cut for showing; the value is sent as the page has it, whole.
    option.onam = CutText(std::move(option.onam), kOptionMax);
    option.selected = o.selected;
    return option;
}

// A control's text or label, moved out of the scan; "" when it has none.
std::string Take(RawScan &raw, const ScanControl &c, std::string ScanExtras::*field) {
    return c.extras == kNoExtras ? std::string() : std::move(raw.extras[c.extras].*field);
}

void TakeMeaning(FormElement &e, RawScan &raw, ScanControl &c) {
    e.id = raw.Str(c, ControlAttr::Id);
    e.label = Take(raw, c, &ScanExtras::label);
    e.placeholder = raw.Str(c, ControlAttr::Placeholder);
    e.ariaLabel = raw.Str(c, ControlAttr::AriaLabel);
    e.title = raw.Str(c, ControlAttr::Title);
    // A button's words are its own text.
    if (c.tag == ScanControl::Tag::Button)
        e.caption = Take(raw, c, &ScanExtras::text);
    if (c.captions != kNoCaptions) {
        ScanCaptions &words = raw.captions[c.captions];
        if (c.tag != ScanControl::Tag::Button)
            e.caption = std::move(words.caption);
        e.legend = std::move(words.legend);
        e.labelledBy = std::move(words.labelledBy);
        e.describedBy = std::move(words.describedBy);
    }
    e.concealed = c.concealed;
    if (c.tag == ScanControl::Tag::Input)
        e.type = c.type;
}

constexpr int kToggle = kSendToggle;
constexpr int kOn = kSendOn;
constexpr int kSubmitter = kSendSubmitter;
constexpr int kPressed = kSendPressed;

// The radio buttons of one name in a form.
struct RadioGroup {
    int checked = -1;       // the control checked last in page order (its check wins)
    int firstEnabled = -1;  // the first that can be sent
    // Indices into raw.controls, in page order; Radio turns each into one option of the group.
    std::vector<int> enabled;
};

// Keeps a reference to the scan, not a copy, and Build moves out_ away at its end, so a builder
// serves one Build call while the scan is alive.
class ElementBuilder {
  public:
    ElementBuilder(RawScan &raw, std::string charsetName)
        : raw_(raw), charset_(std::move(charsetName)) {}

    std::vector<FormElement> Build(const std::vector<int> &members, int pressed);

  private:
    void Select(ScanControl &c);
    void Radio(int index, const RadioGroup &group);
    void Direction(ScanControl &c);

    RawScan &raw_;
    std::string charset_;
    std::vector<FormElement> out_;
};

void ElementBuilder::Direction(ScanControl &c) {
    // Called right after the control's own field is appended, so that the direction follows it in
    // the list. Any dir other than "rtl", also "auto", is sent as "ltr".
    if (raw_.Str(c, ControlAttr::Dirname).empty() || !SendsDirection(c))
        return;
    FormElement e;
    e.name = std::string(raw_.Str(c, ControlAttr::Dirname));
    e.value = EqualNoCase(raw_.Str(c, ControlAttr::Dir), "rtl") ? "rtl" : "ltr";
    e.flg = KindHidden;
    out_.push_back(std::move(e));
}

void ElementBuilder::Select(ScanControl &c) {
    std::vector<ElementOption> options;
    std::vector<std::size_t> chosen;
    std::optional<std::size_t> last, firstEnabled;
    bool lastDisabled = false;
    for (const ScanOption &o : std::as_const(raw_).ExtrasOf(c).options) {
        if (o.selected) {
            last = options.size();
            lastDisabled = o.disabled;
        }
        if (o.disabled)
            continue;
        if (!firstEnabled)
            firstEnabled = options.size();
        if (o.selected && c.multiple)
            chosen.push_back(options.size());
        options.push_back(MakeOption(o));
    }
    if (!c.multiple) {
        // One option is chosen: the last one marked, else the first enabled one of a
        // drop-down list; a marked option that is disabled sends nothing.
        if (last && !lastDisabled)
            chosen.push_back(*last);
        else if (!last && DisplaySize(raw_, c) == 1 && firstEnabled)
            chosen.push_back(*firstEnabled);
    }
    for (std::size_t k = 0; k < options.size(); ++k)
        options[k].selected = false;
    FormElement e;
    e.name = std::string(raw_.Str(c, ControlAttr::Name));
    e.flg = KindSelect;
    TakeMeaning(e, raw_, c);
    if (chosen.empty()) {
        // Sends nothing at its defaults; the first option is ready should it be switched on.
        e.flg |= kToggle;
        e.value = options.empty() ? std::string() : options.front().oval;
        e.options = std::move(options);
        out_.push_back(std::move(e));
        return;
    }
    for (const std::size_t k : chosen) {
        FormElement one = e;
        one.value = options[k].oval;
        one.options = options;
        one.options[k].selected = true;
        out_.push_back(std::move(one));
    }
}

void ElementBuilder::Radio(int index, const RadioGroup &group) {
    ScanControl &anchor = raw_.controls[static_cast<std::size_t>(index)];
    FormElement e;
    e.name = std::string(raw_.Str(anchor, ControlAttr::Name));
    e.flg = KindRadio | kToggle;
    bool sends = false;
    for (const int r : group.enabled) {
        const ScanControl &c = raw_.controls[static_cast<std::size_t>(r)];
        ElementOption option;
        option.oval =
            raw_.Get(c, ControlAttr::Value) ? std::string(raw_.Str(c, ControlAttr::Value)) : "on";
        // A button without a label is named by the words after it ("( ) Free").
        const std::string &label = std::as_const(raw_).ExtrasOf(c).label;
        const std::string &words = !label.empty() ? label : raw_.CaptionsOf(c).after;
        option.onam = CutText(words.empty() ? option.oval : words, kOptionMax);
        option.selected = r == group.checked;
        if (option.selected) {
            sends = true;
            e.value = option.oval;
        }
        e.options.push_back(std::move(option));
    }
    if (sends) {
        e.flg |= kOn;
        e.checked = true;
    } else if (!e.options.empty()) {
        e.value = e.options.front().oval;
    }
    TakeMeaning(e, raw_, anchor);
    e.label.clear();  // a radio button's label names its option, not the group
    // The group's caption is what stands before its first button.
    const int first = group.enabled.empty() ? index : group.enabled.front();
    if (first != index)
        e.caption = static_cast<const RawScan &>(raw_)
                        .CaptionsOf(raw_.controls[static_cast<std::size_t>(first)])
                        .caption;
    out_.push_back(std::move(e));
}

std::vector<FormElement> ElementBuilder::Build(const std::vector<int> &members, int pressed) {
    out_.reserve(members.size());
    // Radio groups first: which button is checked, and where the group stands (at its
    // checked button, which is where a browser sends it, else at its first).
    std::unordered_map<std::string_view, RadioGroup> groups;
    for (const int i : members) {
        const ScanControl &c = raw_.controls[static_cast<std::size_t>(i)];
        if (c.tag != ScanControl::Tag::Input || c.type != "radio" ||
            raw_.Str(c, ControlAttr::Name).empty() || c.inDatalist)
            continue;
        RadioGroup &g = groups[raw_.Str(c, ControlAttr::Name)];
        if (c.checked)
            g.checked = i;
        if (!c.disabled) {
            g.enabled.push_back(i);
            if (g.firstEnabled < 0)
                g.firstEnabled = i;
        }
    }
    for (auto &[name, g] : groups)
        if (g.checked >= 0 && raw_.controls[static_cast<std::size_t>(g.checked)].disabled)
            g.checked = -1;

    for (const int i : members) {
        ScanControl &c = raw_.controls[static_cast<std::size_t>(i)];
        if (c.inDatalist)
            continue;
        if (IsSubmitButton(c)) {
            if (c.disabled)
                continue;
            const bool image = c.tag == ScanControl::Tag::Input && c.type == "image";
            if (raw_.Str(c, ControlAttr::Name).empty() && !(image && i == pressed))
                continue;
            FormElement e;
            e.name = std::string(raw_.Str(c, ControlAttr::Name));
            e.flg = (image ? KindImage : KindSubmit) | kSubmitter | (i == pressed ? kPressed : 0);
            if (!image)
                e.value = raw_.Get(c, ControlAttr::Value)
                              ? std::string(raw_.Str(c, ControlAttr::Value))
                          : c.tag == ScanControl::Tag::Input ? "Submit"
                                                             : "";
            TakeMeaning(e, raw_, c);
            out_.push_back(std::move(e));
            continue;
        }
        if (c.disabled || raw_.Str(c, ControlAttr::Name).empty())
            continue;
        switch (c.tag) {
            case ScanControl::Tag::Button:
                continue;  // reset and plain buttons send nothing
            case ScanControl::Tag::Select:
                Select(c);
                continue;
            case ScanControl::Tag::Textarea: {
                FormElement e;
                e.name = std::string(raw_.Str(c, ControlAttr::Name));
                e.value = Take(raw_, c, &ScanExtras::text);
                e.flg = KindTextarea;
                TakeMeaning(e, raw_, c);
                out_.push_back(std::move(e));
                Direction(c);
                continue;
            }
            case ScanControl::Tag::Input:
                break;
        }
        const std::string_view type = c.type;
        if (type == "button" || type == "reset")
            continue;
        if (type == "radio") {
            const RadioGroup &g = groups[raw_.Str(c, ControlAttr::Name)];
            if (i == (g.checked >= 0 ? g.checked : g.firstEnabled))
                Radio(i, g);
            continue;
        }
        FormElement e;
        e.name = std::string(raw_.Str(c, ControlAttr::Name));
        e.flg = InputKind(raw_, c);
        TakeMeaning(e, raw_, c);
        if (type == "checkbox") {
            e.value = raw_.Get(c, ControlAttr::Value) ? std::string(raw_.Str(c, ControlAttr::Value))
                                                      : "on";
            e.flg |= kToggle | (c.checked ? kOn : 0);
            e.checked = c.checked;
            // A box without a label is named by the words after it ("I accept the terms"),
            // as a person reads it.
            if (e.label.empty() && c.captions != kNoCaptions && !raw_.CaptionsOf(c).after.empty())
                e.caption = raw_.CaptionsOf(c).after;
        } else if (type == "file") {
            e.value.clear();
        } else if (type == "hidden" && EqualNoCase(e.name, "_charset_")) {
            e.value = charset_;
        } else {
            InputAttrs attrs;
            attrs.value = raw_.Get(c, ControlAttr::Value);
            attrs.min = raw_.Get(c, ControlAttr::Min);
            attrs.max = raw_.Get(c, ControlAttr::Max);
            attrs.step = raw_.Get(c, ControlAttr::Step);
            attrs.multiple = c.multiple;
            e.value = SanitizedValue(type, attrs);
        }
        out_.push_back(std::move(e));
        Direction(c);
    }
    return std::move(out_);
}

}  // namespace

bool IsSubmitButton(const ScanControl &c) {
    if (c.tag == ScanControl::Tag::Button)
        return ButtonType(c) == "submit";
    if (c.tag == ScanControl::Tag::Input) {
        const std::string_view type = c.type;
        return type == "submit" || type == "image";
    }
    return false;
}

std::vector<FormElement> BuildFormElements(RawScan &raw, const std::vector<int> &members,
                                           int pressed, const std::string &charset) {
    return ElementBuilder(raw, charset).Build(members, pressed);
}
