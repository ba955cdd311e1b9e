/*
 * Walks the page's tokens once, keeping the stack of open elements much as a browser's parser
 * would, and records forms, controls, options, labels and images without building a tree. Run
 * hands tokens to StartTag, EndTag and Text, and start tags are read by other rules while a select
 * is open. Push and PopTo are what change the stack; PopTo calls OnPop, so that state tied to an
 * element ends with it. References by id (a control's form attribute, a label's for) wait until
 * Finish, because they may name an element further down the page.
 */
#include "extract/pagescan.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <unordered_map>

#include "extract/ascii.h"
#include "extract/charref.h"
#include "extract/htmltokenizer.h"
#include "extract/idtable.h"
#include "extract/options.h"
#include "extract/tagtable.h"

namespace {

// Line breaks as the standard's input stream gives them (CR LF and CR become LF), and NUL
// as U+FFFD.
std::string NormalizeNewlines(std::string_view s) {
    if (s.find('\r') == std::string_view::npos && s.find('\0') == std::string_view::npos)
        return std::string(s);
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out.push_back('\n');
            if (i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
        } else if (s[i] == '\0') {
            out.append("\xEF\xBF\xBD");
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// An attribute value as the element holds it.
std::string AttrText(std::string_view raw) {
    if (raw.find('&') == std::string_view::npos)
        return NormalizeNewlines(raw);
    return NormalizeNewlines(DecodeCharRefs(raw, RefContext::Attribute));
}

// An attribute written empty comes back as present with an empty value, which keeps it apart from
// one the tag lacks.
ScanAttr Attr(const HtmlToken &token, HtmlAttr name) {
    const std::string_view *a = token.Attribute(name);
    if (!a)
        return {};
    return {AttrText(*a), true};
}

// Appends text with white space stripped at both ends and runs of it made one space, as
// it comes piece by piece: space carries a pending run from one piece to the next. False
// once out holds kScanTextMax bytes.
bool AppendCollapsed(std::string &out, bool &space, std::string_view text) {
    for (const char c : text) {
        // The limit is looked at between characters, never inside one.
        if (out.size() >= kScanTextMax && (static_cast<unsigned char>(c) & 0xC0) != 0x80)
            return false;
        if (IsAsciiWhite(c)) {
            // A run at the start is dropped because out is still empty, and a run at the end stays
            // pending and is not written. The pieces " a " and " b " together give "a b".
            space = !out.empty();
            continue;
        }
        if (space) {
            out.push_back(' ');
            space = false;
            if (out.size() >= kScanTextMax)
                return false;
        }
        out.push_back(c);
    }
    return true;
}

std::string DecodedText(std::string_view raw) {
    return raw.find('&') == std::string_view::npos ? std::string(raw)
                                                   : DecodeCharRefs(raw, RefContext::Text);
}

// A label: the text tokens it holds, and whom it names.
struct ScanLabel {
    ScanAttr forId;
    // A half-open range of indexes into labelTexts_; the end stays SIZE_MAX until OnPop closes the
    // label.
    std::size_t firstText = 0, endText = SIZE_MAX;
};

struct Entry {
    int id;     // interned tag name
    // A legend holds the index of the disabled fieldset it shields. Elements opened inside a
    // template carry -1, so OnPop finds nothing to undo for them.
    int extra;  // label, fieldset or control index; option group disabled; -1 otherwise
};

// hadLegend is set by the first legend standing directly in the fieldset, since only that one
// shields its controls from being disabled.
struct FieldsetState {
    bool disabled = false;
    bool hadLegend = false;
};

// The state of one scan. The lists of positions hold indexes into stack_ in rising order, so the
// last entry is the nearest open element of its sort and a scope test compares two numbers instead
// of walking the stack. This keeps deeply nested pages cheap, but it holds only while elements are
// added by Push and removed by PopTo.
class TreeScan {
  public:
    TreeScan(std::string_view page, ScanStats *stats)
        : page_(page), tok_(page), stats_(stats), ids_(page.size() / 512) {
        out_.attrs.reserve(page.size() / 32 + 16);
        // Room for what a page of forms holds, so that growing copies nothing.
        out_.controls.reserve(page.size() / 200 + 16);
        // Known tags use the first kKnownCount places as their ids, so the first name that Intern
        // has to number gets kKnownCount.
        positions_.resize(kKnownCount);
        infos_.resize(kKnownCount);
        for (int k = kOther + 1; k < kKnownCount; ++k)
            infos_[static_cast<std::size_t>(k)] = FlagsOf(k);
    }

    RawScan Run();

  private:
    // Interned name and its flags.
    int Intern(std::string_view rawName, unsigned &flags);

    bool Has(int id) const { return !positions_[static_cast<std::size_t>(id)].empty(); }
    long Nearest(int id) const {
        const auto &v = positions_[static_cast<std::size_t>(id)];
        return v.empty() ? -1 : static_cast<long>(v.back());
    }
    // With nothing open the answer is -1, which is below every stack index and so bounds nothing.
    static long Top(const std::vector<std::size_t> &v) {
        return v.empty() ? -1 : static_cast<long>(v.back());
    }
    // Whether the nearest open element of that name lies above every element that bounds
    // the scope (it may be such an element itself).
    bool Above(int id, long bound) const {
        const long at = Nearest(id);
        return at >= 0 && at >= bound;
    }
    bool InScope(int id) const { return Above(id, Top(scope_)); }
    // With a p at index 2 and a button at 4 the bound is at least 4, so the p is out of scope and
    // a block inside the button leaves it open.
    bool InButtonScope(int id) const { return Above(id, std::max(Top(scope_), Nearest(kButton))); }
    bool InListItemScope(int id) const {
        return Above(id, std::max({Top(scope_), Nearest(kOl), Nearest(kUl)}));
    }
    bool InTableScope(int id) const { return Above(id, Top(tableScope_)); }
    bool InTemplate() const { return Has(kTemplate); }
    // A template opened inside a select puts its content back under the body rules until it
    // closes. With neither open both sides are -1 and the answer is false.
    bool InSelect() const { return Nearest(kSelect) > Nearest(kTemplate); }
    int TopId() const { return stack_.empty() ? -1 : stack_.back().id; }

    void Push(int id, unsigned flags, int extra = -1);
    void PopTo(long index);
    void OnPop(const Entry &e);

    void StartTag(const HtmlToken &t);
    void StartInSelect(const HtmlToken &t, int id, unsigned flags);
    void StartInBody(const HtmlToken &t, int id, unsigned flags);
    void EndTag(const HtmlToken &t);
    void Text(std::string_view raw);
    void Control(const HtmlToken &t, ScanControl::Tag tag);
    void Content(int id, ScanControl *textarea = nullptr);
    void NoteId(const HtmlToken &t, IdTarget target);
    // An attribute value as the element holds it: the page's own bytes when they need no
    // decoding, else the decoded text kept in the scan.
    std::string_view AttrView(std::string_view raw) {
        if (raw.find('&') == std::string_view::npos && raw.find('\r') == std::string_view::npos &&
            raw.find('\0') == std::string_view::npos)
            return raw;
        // ids_ keeps views of these strings, so texts must not move its elements when it grows.
        out_.texts.push_back(AttrText(raw));
        return out_.texts.back();
    }
    void Finish();

    std::string_view page_;
    HtmlTokenizer tok_;
    ScanStats *stats_;
    RawScan out_;

    // Only names without an id of their own in the tag table, in lower case.
    std::unordered_map<std::string, int> names_;
    std::vector<unsigned> infos_;
    std::vector<Entry> stack_;
    std::vector<std::vector<std::size_t>> positions_;  // per name: where it is open
    // Stack indexes of the open elements that bound each kind of search.
    std::vector<std::size_t> special_, scope_, tableScope_;

    // Index into out_.forms, -1 when no form is open. Forms are not put on the stack, so closing
    // the elements around a form does not end it; only its end tag does.
    int formPointer_ = -1;
    int select_ = -1;  // the control whose options are read
    int option_ = -1;  // the option being read, of select_
    // What AppendCollapsed needs to remember between the text tokens of one option.
    bool optionSpace_ = false;
    bool optionFull_ = false;

    std::vector<ScanLabel> labels_;
    std::vector<int> pendingLabels_;  // open labels without "for" still waiting for a control
    int openLabels_ = 0;
    std::vector<std::string_view> labelTexts_;  // text tokens seen while a label was open
    // Runs parallel to out_.controls. The lowest index is the label that comes first in the page.
    std::vector<int> controlLabel_;             // per control: its first label, INT_MAX none
    std::vector<FieldsetState> fieldsets_;
    // The open disabled fieldsets, less those whose first legend is open at the moment; a control
    // is disabled when this is above zero.
    int disabledFieldsets_ = 0;

    IdTable ids_;
    // Kept as text until Finish, when the ids of the whole page are known.
    std::vector<std::pair<int, std::string>> formAttrs_;  // control, the form it names
};

// A tag the table lists as kOther is numbered like an unknown name but keeps the table's flags.
int TreeScan::Intern(std::string_view rawName, unsigned &flags) {
    std::string name = AsciiLowered(rawName);
    const TagInfo *info = LookupTag(name);
    if (info && info->known != kOther) {
        flags = info->flags;
        return info->known;
    }
    const auto found = names_.find(name);
    if (found != names_.end()) {
        flags = infos_[static_cast<std::size_t>(found->second)];
        return found->second;
    }
    // positions_ and infos_ must grow together, as the same id indexes both.
    const int id = static_cast<int>(positions_.size());
    flags = info ? info->flags : 0;
    positions_.emplace_back();
    infos_.push_back(flags);
    names_.emplace(std::move(name), id);
    return id;
}

// The caller passes the flags that Intern gave for this id; they decide which of the bounding
// lists also get the new index.
void TreeScan::Push(int id, unsigned flags, int extra) {
    const std::size_t at = stack_.size();
    stack_.push_back({id, extra});
    positions_[static_cast<std::size_t>(id)].push_back(at);
    if (flags & kSpecial)
        special_.push_back(at);
    if (flags & kScope)
        scope_.push_back(at);
    if (flags & kTableScope)
        tableScope_.push_back(at);
}

// Closes the element at index and everything above it: with six open, PopTo(4) removes 5 and then
// 4. A negative index does nothing, so the result of Nearest can be passed on even when no such
// element is open.
void TreeScan::PopTo(long index) {
    if (index < 0)
        return;
    while (static_cast<long>(stack_.size()) > index) {
        const Entry e = stack_.back();
        const std::size_t at = stack_.size() - 1;
        stack_.pop_back();
        positions_[static_cast<std::size_t>(e.id)].pop_back();
        // The lists do not say which flags an element had, but one that is on a list is its last
        // entry when it leaves the stack, so comparing the index is enough.
        if (!special_.empty() && special_.back() == at)
            special_.pop_back();
        if (!scope_.empty() && scope_.back() == at)
            scope_.pop_back();
        if (!tableScope_.empty() && tableScope_.back() == at)
            tableScope_.pop_back();
        OnPop(e);
    }
}

void TreeScan::OnPop(const Entry &e) {
    switch (e.id) {
        case kLabel:
            if (e.extra >= 0) {
                labels_[static_cast<std::size_t>(e.extra)].endText = labelTexts_.size();
                // A label still waiting is the last of the list here, because labels nested in it
                // were closed before it. If a control has already taken it, the list no longer
                // holds it.
                if (!pendingLabels_.empty() && pendingLabels_.back() == e.extra)
                    pendingLabels_.pop_back();
                --openLabels_;
            }
            break;
        case kFieldset:
            if (e.extra >= 0 && fieldsets_[static_cast<std::size_t>(e.extra)].disabled)
                --disabledFieldsets_;
            break;
        case kLegend:
            // The first legend of a disabled fieldset no longer shields what follows.
            if (e.extra >= 0)
                ++disabledFieldsets_;
            break;
        case kSelect:
            select_ = -1;
            option_ = -1;
            break;
        case kOption:
            option_ = -1;
            break;
        default:
            break;
    }
}

// Elements that are neither form nor control are entered too, with the default target. Being first
// with an id, such an element keeps a later form or control with the same id from being found.
void TreeScan::NoteId(const HtmlToken &t, IdTarget target) {
    if (const std::string_view *a = t.Attribute(HtmlAttr::Id))
        ids_.Insert(AttrView(*a), target);
}

// The input types of the HTML standard; any other type attribute makes a text input.
bool IsInputType(std::string_view type) {
    static constexpr std::string_view kTypes[] = {
        "text",  "hidden", "checkbox", "radio", "submit", "password", "email", "search",
        "tel",   "url",    "number",   "date",  "month",  "week",     "time",  "datetime-local",
        "range", "color",  "file",     "image", "reset",  "button"};
    for (std::string_view t : kTypes)
        if (t == type)
            return true;
    return false;
}

// The attributes a control keeps.
constexpr std::pair<HtmlAttr, ControlAttr> kControlAttrs[] = {
    {HtmlAttr::Type, ControlAttr::Type},
    {HtmlAttr::Name, ControlAttr::Name},
    {HtmlAttr::Value, ControlAttr::Value},
    {HtmlAttr::Id, ControlAttr::Id},
    {HtmlAttr::Placeholder, ControlAttr::Placeholder},
    {HtmlAttr::AriaLabel, ControlAttr::AriaLabel},
    {HtmlAttr::Title, ControlAttr::Title},
    {HtmlAttr::Dirname, ControlAttr::Dirname},
    {HtmlAttr::Dir, ControlAttr::Dir},
    {HtmlAttr::FormAction, ControlAttr::FormAction},
    {HtmlAttr::FormMethod, ControlAttr::FormMethod},
    {HtmlAttr::FormEnctype, ControlAttr::FormEnctype},
    {HtmlAttr::Min, ControlAttr::Min},
    {HtmlAttr::Max, ControlAttr::Max},
    {HtmlAttr::Step, ControlAttr::Step},
    {HtmlAttr::Size, ControlAttr::Size},
};

// Adds a control with its attributes, its form and any label around it. Callers rely on it being
// the last of out_.controls afterwards.
void TreeScan::Control(const HtmlToken &t, ScanControl::Tag tag) {
    const int index = static_cast<int>(out_.controls.size());
    out_.controls.emplace_back();
    ScanControl &c = out_.controls.back();
    c.tag = tag;
    c.pos = t.pos;
    c.checked = tag == ScanControl::Tag::Input && t.Has(HtmlAttr::Checked);
    c.multiple = t.Has(HtmlAttr::Multiple);
    // The attributes of all controls share one array; a control holds only where its own start and
    // how many there are.
    c.attrFirst = static_cast<std::uint32_t>(out_.attrs.size());
    for (const auto &[name, key] : kControlAttrs)
        if (const std::string_view *v = t.Attribute(name))
            out_.attrs.emplace_back(key, AttrView(*v));
    c.attrCount = static_cast<std::uint32_t>(out_.attrs.size()) - c.attrFirst;
    c.type = AsciiLowered(out_.Str(c, ControlAttr::Type));
    if (tag == ScanControl::Tag::Input && !IsInputType(c.type))
        c.type = "text";
    c.disabled = t.Has(HtmlAttr::Disabled) || disabledFieldsets_ > 0;
    c.inDatalist = Has(kDatalist);
    // A form attribute overrides the surrounding form even when it names no form: Finish then sets
    // form to -1.
    if (const std::string_view *form = t.Attribute(HtmlAttr::Form))
        formAttrs_.emplace_back(index, AttrText(*form));
    else
        c.form = formPointer_;
    controlLabel_.push_back(INT_MAX);
    const bool labelable = !(tag == ScanControl::Tag::Input && c.type == "hidden");
    if (labelable) {
        // In "<label>A<label>B<input>" both labels are waiting and the outer one, with the lower
        // index, wins. The list is then emptied, as a label without "for" belongs to the first
        // control in it. A hidden input takes no label and leaves them waiting.
        for (const int label : pendingLabels_)
            controlLabel_.back() = std::min(controlLabel_.back(), label);
        pendingLabels_.clear();
    }
    if (const std::string_view *id = t.Attribute(HtmlAttr::Id))
        ids_.Insert(AttrView(*id),
                    IdTarget{labelable ? IdTarget::Control : IdTarget::Other, index});
}

// Takes the raw content of the element just opened out of the tokenizer, so that markup in it is
// not read as tags. The end tag comes later as a token of its own. The text is dropped unless a
// textarea is given to hold it.
void TreeScan::Content(int id, ScanControl *textarea) {
    HtmlTokenizer::Content kind = HtmlTokenizer::Content::RawText;
    std::string_view name;
    switch (id) {
        case kScript:
            kind = HtmlTokenizer::Content::Script;
            name = "script";
            break;
        case kTextarea:
            kind = HtmlTokenizer::Content::RcData;
            name = "textarea";
            break;
        case kTitle:
            kind = HtmlTokenizer::Content::RcData;
            name = "title";
            break;
        case kPlaintext:
            kind = HtmlTokenizer::Content::PlainText;
            name = "plaintext";
            break;
        case kStyle:
            name = "style";
            break;
        case kXmp:
            name = "xmp";
            break;
        case kIframe:
            name = "iframe";
            break;
        case kNoembed:
            name = "noembed";
            break;
        case kNoframes:
            name = "noframes";
            break;
        // Read as raw text, as a browser with scripting enabled does, so a form written inside it
        // is not recorded.
        case kNoscript:
            name = "noscript";
            break;
        // Other elements have no raw content: nothing is read and the tokenizer stays where it is.
        default:
            return;
    }
    const std::string_view content = tok_.ReadContent(kind, name);
    if (textarea) {
        std::string text = NormalizeNewlines(DecodedText(content));
        // A line break right after the start tag is not part of the text.
        if (!text.empty() && text.front() == '\n')
            text.erase(0, 1);
        textarea->text = std::move(text);
    }
}

// Inside a select only a few tags count. Options and groups close one another through the top of
// the stack, some tags end the select, and the rest are passed over, so that in
// "<option>a<b>b</b>" the option stays on top and collects both texts.
void TreeScan::StartInSelect(const HtmlToken &t, int id, unsigned flags) {
    switch (id) {
        case kOption: {
            if (TopId() == kOption)
                PopTo(static_cast<long>(stack_.size()) - 1);
            bool groupDisabled = false;
            if (TopId() == kOptgroup)
                groupDisabled = stack_.back().extra == 1;
            Push(kOption, flags);
            // A select inside a template has no control to hold options, so there they only go on
            // the stack.
            if (select_ >= 0 && !InTemplate()) {
                auto &options = out_.controls[static_cast<std::size_t>(select_)].options;
                options.emplace_back();
                ScanOption &o = options.back();
                o.label = Attr(t, HtmlAttr::Label);
                o.value = Attr(t, HtmlAttr::Value);
                o.selected = t.Attribute(HtmlAttr::Selected) != nullptr;
                o.disabled = t.Attribute(HtmlAttr::Disabled) != nullptr || groupDisabled;
                option_ = static_cast<int>(options.size()) - 1;
                optionSpace_ = false;
                optionFull_ = false;
                NoteId(t, {});
            }
            return;
        }
        case kOptgroup:
            // The option has to go first: it may lie inside the group, and only once it is closed
            // does the group come to the top.
            if (TopId() == kOption)
                PopTo(static_cast<long>(stack_.size()) - 1);
            if (TopId() == kOptgroup)
                PopTo(static_cast<long>(stack_.size()) - 1);
            Push(kOptgroup, flags, t.Attribute(HtmlAttr::Disabled) ? 1 : 0);
            return;
        case kHr:
            if (TopId() == kOption)
                PopTo(static_cast<long>(stack_.size()) - 1);
            if (TopId() == kOptgroup)
                PopTo(static_cast<long>(stack_.size()) - 1);
            return;
        case kSelect:
            // A second select start tag acts as an end tag; it opens no select of its own.
            PopTo(Nearest(kSelect));
            return;
        case kInput:
        case kKeygen:
        case kTextarea:
        case kCaption:
        case kTable:
        case kTbody:
        case kTfoot:
        case kThead:
        case kTr:
        case kTd:
        case kTh:
            // These end the select (a table's parts only when it stands in a table) and are
            // read where it ends.
            if (id != kInput && id != kKeygen && id != kTextarea && Nearest(kTable) < 0)
                return;
            // The select must be closed before the tag is read again, so that select_ is cleared
            // and the tag sees the elements around the select. "<select><option>a<input>" thus
            // gives two controls, the input standing after the select.
            PopTo(Nearest(kSelect));
            StartInBody(t, id, flags);
            return;
        case kScript:
            // Without this, an "<option>" written in a string of the script would count as one of
            // the select's options.
            Content(id);
            return;
        case kTemplate:
            Push(kTemplate, flags);
            return;
        default:
            return;  // any other tag inside a select is ignored
    }
}

// Works in three stages: a form is dealt with on its own, then the elements this tag closes by
// implication are popped, and then the tag is recorded and, if it can have content, pushed. The
// popping comes first so that a control or label is recorded with the state left after those
// elements have ended.
void TreeScan::StartInBody(const HtmlToken &t, int id, unsigned flags) {
    const bool inTemplate = InTemplate();
    if (id == kForm) {
        // A form inside an open form is ignored, as is everything of a form in a template.
        if (formPointer_ >= 0 && !inTemplate)
            return;
        if (InButtonScope(kP))
            PopTo(Nearest(kP));
        if (inTemplate)
            return;
        formPointer_ = static_cast<int>(out_.forms.size());
        out_.forms.emplace_back();
        ScanForm &f = out_.forms.back();
        f.pos = t.pos;
        f.id = Attr(t, HtmlAttr::Id);
        f.name = Attr(t, HtmlAttr::Name);
        f.method = Attr(t, HtmlAttr::Method);
        f.action = Attr(t, HtmlAttr::Action);
        f.enctype = Attr(t, HtmlAttr::Enctype);
        f.acceptCharset = Attr(t, HtmlAttr::AcceptCharset);
        NoteId(t, {IdTarget::Form, formPointer_});
        return;
    }
    if (flags & kClosesP) {
        if (InButtonScope(kP))
            PopTo(Nearest(kP));
    }
    switch (id) {
        case kLi:
            // In "<ul><li>a<ul><li>b" the inner ul lies above the first li, so the second li opens
            // inside it instead of closing it.
            if (InListItemScope(kLi))
                PopTo(Nearest(kLi));
            break;
        case kDd:
        case kDt:
            // A dd ends an open dt and the other way round; the larger index is the nearer of the
            // two.
            if (InScope(kDd) || InScope(kDt))
                PopTo(std::max(Nearest(kDd), Nearest(kDt)));
            break;
        case kButton:
            if (InScope(kButton))
                PopTo(Nearest(kButton));
            break;
        case kTd:
        case kTh:
            // Looks no further than the nearest element that bounds table scope, so a cell of a
            // nested table leaves the outer cell open.
            if (InTableScope(kTd) || InTableScope(kTh))
                PopTo(std::max(Nearest(kTd), Nearest(kTh)));
            break;
        case kTr:
            if (InTableScope(kTr))
                PopTo(Nearest(kTr));
            break;
        case kTbody:
        case kThead:
        case kTfoot:
        case kCaption:
        case kColgroup: {
            const long section = std::max({Nearest(kTbody), Nearest(kThead), Nearest(kTfoot),
                                           Nearest(kCaption), Nearest(kColgroup)});
            // Popping the open section takes its rows and cells along. One below the nearest table
            // bound belongs to an outer table and stays; with no section open, section is -1 and
            // the test fails.
            if (section > Top(tableScope_))
                PopTo(section);
            break;
        }
        case kOption:
        case kOptgroup:
            if (TopId() == kOption)
                PopTo(static_cast<long>(stack_.size()) - 1);
            break;
        default:
            break;
    }

    // Inside a template nothing is recorded, but elements still go on the stack so that their end
    // tags match.
    if (!inTemplate) {
        switch (id) {
            case kInput:
                Control(t, ScanControl::Tag::Input);
                return;
            case kTextarea:
                Control(t, ScanControl::Tag::Textarea);
                // The pointer stays valid because Content adds no controls. A textarea is not
                // pushed: its content has been read by the time this returns.
                Content(id, &out_.controls.back());
                return;
            case kButton:
                Control(t, ScanControl::Tag::Button);
                Push(kButton, flags, static_cast<int>(out_.controls.size()) - 1);
                return;
            case kSelect:
                Control(t, ScanControl::Tag::Select);
                select_ = static_cast<int>(out_.controls.size()) - 1;
                option_ = -1;
                Push(kSelect, flags, select_);
                return;
            case kBase:
                // The first base with an href counts; later ones are ignored.
                if (!out_.baseHref.present && t.Attribute(HtmlAttr::Href))
                    out_.baseHref = Attr(t, HtmlAttr::Href);
                break;
            case kImg:
                if (formPointer_ >= 0 && t.Attribute(HtmlAttr::Src))
                    out_.images.push_back({formPointer_, Attr(t, HtmlAttr::Src),
                                           Attr(t, HtmlAttr::Alt), Attr(t, HtmlAttr::Id),
                                           Attr(t, HtmlAttr::Class)});
                NoteId(t, {});
                break;
            case kLabel: {
                const int index = static_cast<int>(labels_.size());
                // Text seen from here on belongs to the label, hence the current size as its
                // start. A label with "for" is tied to its control in Finish and does not wait for
                // one inside it.
                labels_.push_back({Attr(t, HtmlAttr::For), labelTexts_.size(), SIZE_MAX});
                if (!labels_.back().forId.present)
                    pendingLabels_.push_back(index);
                ++openLabels_;
                NoteId(t, {});
                Push(kLabel, flags, index);
                return;
            }
            case kFieldset: {
                const int index = static_cast<int>(fieldsets_.size());
                fieldsets_.push_back({t.Attribute(HtmlAttr::Disabled) != nullptr, false});
                if (fieldsets_.back().disabled)
                    ++disabledFieldsets_;
                NoteId(t, {});
                Push(kFieldset, flags, index);
                return;
            }
            case kLegend: {
                int shields = -1;
                // Only a legend directly inside the fieldset counts. As no template is open here,
                // the fieldset was pushed with its real index in extra.
                if (TopId() == kFieldset) {
                    FieldsetState &f = fieldsets_[static_cast<std::size_t>(stack_.back().extra)];
                    if (!f.hadLegend) {
                        f.hadLegend = true;
                        if (f.disabled) {
                            // Controls inside this legend stay enabled: with one disabled fieldset
                            // open the count goes from 1 to 0 here, and OnPop puts it back to 1
                            // when the legend closes.
                            --disabledFieldsets_;
                            shields = stack_.back().extra;
                        }
                    }
                }
                NoteId(t, {});
                Push(kLegend, flags, shields);
                return;
            }
            default:
                NoteId(t, {});
                break;
        }
    } else if (id == kTextarea) {
        // The text is not wanted, but it has to be read, or tags written inside it would be taken
        // for elements.
        Content(id);
        return;
    } else if (id == kSelect || id == kButton) {
        Push(id, flags);
        return;
    }

    // These are read whole and do not go on the stack.
    if (flags & kNotKept) {
        Content(id);
        return;
    }
    if (flags & kVoid)
        return;
    // Only svg and math are closed by "/>"; on other elements with content the slash has no
    // effect, so "<div/>" stays open.
    if ((id == kSvg || id == kMath) && t.selfClosing)
        return;
    Push(id, flags);
}

void TreeScan::StartTag(const HtmlToken &t) {
    unsigned flags = 0;
    const int id = Intern(t.name, flags);
    if (InSelect())
        StartInSelect(t, id, flags);
    else
        StartInBody(t, id, flags);
}

// Closes what the end tag matches under the rules for its name. An end tag that matches nothing in
// reach is ignored, so stray ones do not disturb the stack.
void TreeScan::EndTag(const HtmlToken &t) {
    unsigned flags = 0;
    const int id = Intern(t.name, flags);
    const long top = static_cast<long>(stack_.size()) - 1;
    if (InSelect()) {
        switch (id) {
            case kCaption:
            case kTable:
            case kTbody:
            case kTfoot:
            case kThead:
            case kTr:
            case kTd:
            case kTh:
                // A select inside a table ends with the table part it stands in.
                if (InTableScope(id)) {
                    PopTo(Nearest(kSelect));
                    // The tag is read again with the select closed. The recursion ends because
                    // each round takes a select off the stack.
                    EndTag(t);
                }
                return;
            case kOptgroup:
                // An option directly inside a group is closed along with it; top >= 1 makes sure
                // there is an entry below the option to look at.
                if (TopId() == kOption && top >= 1 &&
                    stack_[static_cast<std::size_t>(top - 1)].id == kOptgroup)
                    PopTo(top);
                if (TopId() == kOptgroup)
                    PopTo(static_cast<long>(stack_.size()) - 1);
                return;
            case kOption:
                if (TopId() == kOption)
                    PopTo(top);
                return;
            case kSelect:
                PopTo(Nearest(kSelect));
                return;
            case kTemplate:
                PopTo(Nearest(kTemplate));
                return;
            default:
                return;
        }
    }
    switch (id) {
        case kForm:
            // Only the pointer is cleared: elements opened in the form stay open, but controls
            // after this point no longer belong to it. In a template the tag is ignored, so a form
            // open outside stays open.
            if (!InTemplate())
                formPointer_ = -1;
            return;
        case kTemplate:
            PopTo(Nearest(kTemplate));
            return;
        case kP:
            if (InButtonScope(kP))
                PopTo(Nearest(kP));
            return;
        case kLi:
            if (InListItemScope(kLi))
                PopTo(Nearest(kLi));
            return;
        case kDd:
        case kDt:
        case kSelect:
            if (InScope(id))
                PopTo(Nearest(id));
            return;
        case kTable:
        case kTbody:
        case kThead:
        case kTfoot:
        case kTr:
        case kTd:
        case kTh:
        case kCaption:
        case kColgroup:
            if (InTableScope(id))
                PopTo(Nearest(id));
            return;
        // Ignored, so that what follows "</body>" is still read with the same elements open.
        case kBody:
        case kHtml:
        case kBr:
            return;
        default:
            break;
    }
    // StartInBody does not push such elements, so there is nothing to close; the end tag left over
    // after Content reads a script or style is dropped here.
    if (flags & (kNotKept | kVoid))
        return;
    if (flags & kCloseInScope) {
        if (InScope(id))
            PopTo(Nearest(id));
        return;
    }
    // Any other end tag closes the nearest element of its name unless a special element
    // lies above it.
    const long at = Nearest(id);
    // With a b at 3 and a special element at 5, "</b>" does nothing; without the special element
    // it closes index 3 and everything above it.
    if (at >= 0 && at >= Top(special_))
        PopTo(at);
}

// Inside a select, text counts only directly in an option; text between options or in a group is
// dropped. Elsewhere it is kept only while a label is open.
void TreeScan::Text(std::string_view raw) {
    if (InSelect()) {
        if (option_ >= 0 && TopId() == kOption && !optionFull_) {
            ScanOption &o = out_.controls[static_cast<std::size_t>(select_)]
                                .options[static_cast<std::size_t>(option_)];
            optionFull_ = !AppendCollapsed(o.text, optionSpace_, DecodedText(raw));
        }
        return;
    }
    if (openLabels_ > 0 && !InTemplate())
        labelTexts_.push_back(raw);
}

void TreeScan::Finish() {
    // Close what is still open, so that labels know where their text ends.
    PopTo(0);
    // An id whose first element in the page is not a form leaves the control without one, even if
    // a form further down has the same id.
    for (const auto &[control, formId] : formAttrs_) {
        const IdTarget *target = ids_.Find(formId);
        out_.controls[static_cast<std::size_t>(control)].form =
            target && target->kind == IdTarget::Form ? target->index : -1;
    }
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        if (!labels_[i].forId.present)
            continue;
        const IdTarget *target = ids_.Find(labels_[i].forId.value);
        if (!target || target->kind != IdTarget::Control)
            continue;
        // Labels around a control and labels naming it compete here, and the earliest in the page
        // wins: label 0 with "for" beats label 2 around the control.
        int &first = controlLabel_[static_cast<std::size_t>(target->index)];
        first = std::min(first, static_cast<int>(i));
    }
    for (std::size_t c = 0; c < out_.controls.size(); ++c) {
        const int label = controlLabel_[c];
        if (label == INT_MAX)
            continue;
        const ScanLabel &l = labels_[static_cast<std::size_t>(label)];
        // A label's text is read up to a bound, so nested labels cost no more than that each.
        std::string text;
        bool space = false;
        std::size_t raw = 0;
        for (std::size_t k = l.firstText; k < std::min(l.endText, labelTexts_.size()); ++k) {
            // Raw bytes are counted as well because white space and character references shrink: a
            // label of mostly spaces might never fill the text, and the loop would run through all
            // of it.
            raw += labelTexts_[k].size();
            if (!AppendCollapsed(text, space, DecodedText(labelTexts_[k])) ||
                raw > 2 * kScanTextMax)
                break;
        }
        out_.controls[c].label = std::move(text);
    }
}

RawScan TreeScan::Run() {
    HtmlToken t;
    for (;;) {
        tok_.Next(t);
        if (t.kind == HtmlToken::End)
            break;
        switch (t.kind) {
            case HtmlToken::StartTag:
                StartTag(t);
                break;
            case HtmlToken::EndTag:
                EndTag(t);
                break;
            case HtmlToken::Text:
                Text(t.text);
                break;
            case HtmlToken::End:
                break;
        }
    }
    Finish();
    if (stats_) {
        stats_->bytes += tok_.Position();
        ++stats_->scans;
    }
    // The result is moved out, so Run can be called only once on a TreeScan.
    return std::move(out_);
}

}  // namespace

RawScan ScanTree(std::string_view page, ScanStats *stats) {
    TreeScan scan(page, stats);
    return scan.Run();
}
