#include "extract/pagescan.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <unordered_map>
#include <utility>

#include "extract/ascii.h"
#include "extract/charref.h"
#include "extract/hiding.h"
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
bool AppendCollapsed(std::string &out, bool &space, std::string_view text,
                     std::size_t max = kScanTextMax) {
    for (const char c : text) {
        // The limit is looked at between characters, never inside one.
        if (out.size() >= max && (static_cast<unsigned char>(c) & 0xC0) != 0x80)
            return false;
        if (IsAsciiWhite(c)) {
            space = !out.empty();
            continue;
        }
        if (space) {
            out.push_back(' ');
            space = false;
            if (out.size() >= max)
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

// AppendCollapsed of a text token's text, its references decoded.
bool AppendText(std::string &out, bool &space, std::string_view raw,
                std::size_t max = kScanTextMax) {
    if (raw.find('&') == std::string_view::npos)
        return AppendCollapsed(out, space, raw, max);
    return AppendCollapsed(out, space, DecodeCharRefs(raw, RefContext::Text), max);
}

constexpr std::string_view kBlank = " ";

bool IsBlank(std::string_view text) {
    for (const char c : text)
        if (!IsAsciiWhite(c))
            return false;
    return true;
}

// The text of pieces of the page as a person reads it: references decoded, white space
// collapsed, at most kScanTextMax bytes from the start.
std::string HeadText(const std::string_view *pieces, std::size_t count) {
    std::string text;
    bool space = false;
    std::size_t raw = 0;
    for (std::size_t k = 0; k < count; ++k) {
        raw += pieces[k].size();
        if (!AppendText(text, space, pieces[k]) || raw > 2 * kScanTextMax)
            break;
    }
    return text;
}

// The same of the end of the pieces: the words just before a field are what name it.
std::string TailText(const std::string_view *pieces, std::size_t count) {
    std::size_t from = count, raw = 0;
    while (from > 0 && raw <= 2 * kScanTextMax)
        raw += pieces[--from].size();
    std::string text;
    bool space = false;
    for (std::size_t k = from; k < count; ++k) {
        std::string_view piece = pieces[k];
        if (piece.size() > 2 * kScanTextMax)
            piece.remove_prefix(piece.size() - 2 * kScanTextMax);
        AppendText(text, space, piece, 8 * kScanTextMax);
    }
    if (text.size() > kScanTextMax) {
        std::size_t cut = text.size() - kScanTextMax;
        while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            ++cut;
        text.erase(0, cut);
        if (!text.empty() && text.front() == ' ')
            text.erase(0, 1);
    }
    return text;
}

// Elements whose start and end end a block of text: what was written before them does not
// run on into what comes after.
bool IsBlockBoundary(int id, unsigned flags) {
    if (flags & kClosesP)
        return true;
    switch (id) {
        case kTd:
        case kTh:
        case kTr:
        case kLi:
        case kDd:
        case kDt:
        case kBr:
        case kLegend:
        case kCaption:
        case kTbody:
        case kThead:
        case kTfoot:
        case kTable:
        case kOption:
            return true;
        default:
            return false;
    }
}

// A label: the text tokens it holds, and whom it names.
struct ScanLabel {
    ScanAttr forId;
    // A half-open range of indexes into labelTexts_; the end stays SIZE_MAX until OnPop closes the
    // label.
    std::size_t firstText = 0, endText = SIZE_MAX;
};

// Marks of a stack entry.
enum EntryMark : unsigned char {
    kHides = 1,  // it hides what it holds from people (inside the open form)
    kCell = 2,   // a cell of the innermost table's current row
};

struct Entry {
    int id;         // interned tag name
    int extra;      // label, fieldset, control or table index; option group disabled; -1 otherwise
    int span = -1;  // the text it holds, an index into the spans; -1 when not kept
    unsigned char marks = 0;
};

struct FieldsetState {
    bool disabled = false;
    bool hadLegend = false;
    int legendSpan = -1;
};

// The text tokens an element holds: [first, end) of the text log.
struct TextSpan {
    std::size_t first = 0, end = SIZE_MAX;
};

// A table whose cells may caption the fields of the cells after them or below them.
struct TableState {
    long cellStart = 0;             // the boundary count when the open cell started
    std::vector<int> cells;         // the current row's cells, as text spans (a wide cell
                                    // once per column it spans)
    std::vector<bool> cellControl;  // per cell: a control stands in it
    std::vector<int> above;         // the row before it when that row held no control
    bool rowControl = false;
    int cell = -1;  // the open cell of the current row; -1 none
};

class TreeScan {
  public:
    TreeScan(std::string_view page, ScanStats *stats)
        : page_(page), tok_(page), stats_(stats), ids_(page.size() / 512) {
        positions_.resize(kKnownCount);
        infos_.resize(kKnownCount);
        for (int k = kOther + 1; k < kKnownCount; ++k)
            infos_[static_cast<std::size_t>(k)] = FlagsOf(k);
        // The six headings take six names in a row.
        for (const char *h : {"h1", "h2", "h3", "h4", "h5", "h6"}) {
            unsigned f = 0;
            const int id = Intern(h, f);
            if (headingFirst_ < 0)
                headingFirst_ = id;
        }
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
    // The id target of an element that is no control: the text it holds, once it is kept.
    IdTarget OtherTarget() const { return {IdTarget::Other, pending_.span}; }
    // What the element about to be pushed keeps: its text, whether it hides.
    void Prepare(const HtmlToken &t, int id, unsigned flags);
    void DropPending();
    int NewSpan();
    void CloseSpan(int span);
    std::string SpanText(int span) const;
    // The text before a control has ended a block: it may caption what follows.
    void Boundary();
    void CaptionControl(int index);
    Concealment ConcealmentOf(const HtmlToken &t, bool control) const;
    void ReadHidingRules(std::string_view css);
    bool IsHeading(int id) const { return id >= headingFirst_ && id < headingFirst_ + 6; }
    // An attribute value as the element holds it: the page's own bytes when they need no
    // decoding, else the decoded text kept in the scan.
    std::string_view AttrView(std::string_view raw) {
        if (raw.find('&') == std::string_view::npos && raw.find('\r') == std::string_view::npos &&
            raw.find('\0') == std::string_view::npos)
            return raw;
        out_.texts.push_back(AttrText(raw));
        return out_.texts.back();
    }
    void Finish();

    std::string_view page_;
    HtmlTokenizer tok_;
    ScanStats *stats_;
    RawScan out_;

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>()(s);
        }
    };
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> names_;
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
    // Text tokens seen while a label or an element whose text is kept was open.
    std::vector<std::string_view> textLog_;
    std::vector<TextSpan> spans_;
    int openSpans_ = 0;
    int openButtons_ = 0;  // a button's words are its own, never the caption of what follows
    std::vector<int> controlLabel_;  // per control: its first label, INT_MAX none
    std::vector<FieldsetState> fieldsets_;
    // The open disabled fieldsets, less those whose first legend is open at the moment; a control
    // is disabled when this is above zero.
    int disabledFieldsets_ = 0;

    struct Pending {
        int span = -1;
        unsigned char marks = 0;
    } pending_;
    // The text of the block being read, and of the block before it, for the caption of the
    // next control; blocks passed since that one ended.
    std::vector<std::string_view> blockPieces_, prevPieces_;
    int sincePrev_ = 0;
    long boundaries_ = 0;  // blocks ended so far
    long prevEnded_ = 0;   // the boundary count when the block of prevPieces_ ended
    int afterOf_ = -1;     // the last control of the block being read
    std::vector<TableState> tables_;
    // Formatting elements with an id (never on the stack): their name and text span.
    std::vector<std::pair<int, int>> formatting_;
    int hiddenDepth_ = 0;                                 // open elements that hide what they hold
    std::vector<int> formHiddenAt_;                       // per form: hiddenDepth_ at its start tag
    std::vector<bool> formControls_;                      // per form: a control of it came
    std::vector<std::string> hidingClasses_, hidingIds_;  // hidden by the page's styles
    std::string lastHeading_;
    int headingFirst_ = -1;

    IdTable ids_;
    // Kept as text until Finish, when the ids of the whole page are known.
    std::vector<std::pair<int, std::string>> formAttrs_;  // control, the form it names
};

int TreeScan::Intern(std::string_view rawName, unsigned &flags) {
    // Names are short: lowered in place, without an allocation for the known ones.
    char buffer[24];
    std::string lowered;
    std::string_view name;
    if (rawName.size() <= sizeof buffer) {
        for (std::size_t i = 0; i < rawName.size(); ++i)
            buffer[i] = AsciiLower(rawName[i]);
        name = std::string_view(buffer, rawName.size());
    } else {
        lowered = AsciiLowered(rawName);
        name = lowered;
    }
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
    const int id = static_cast<int>(positions_.size());
    flags = info ? info->flags : 0;
    positions_.emplace_back();
    infos_.push_back(flags);
    names_.emplace(std::string(name), id);
    return id;
}

void TreeScan::Push(int id, unsigned flags, int extra) {
    const std::size_t at = stack_.size();
    stack_.push_back({id, extra, pending_.span, pending_.marks});
    if (pending_.marks & kHides)
        ++hiddenDepth_;
    pending_ = {};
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
    if (e.span >= 0)
        CloseSpan(e.span);
    if (e.marks & kHides)
        --hiddenDepth_;
    if ((e.marks & kCell) && !tables_.empty())
        tables_.back().cell = -1;
    if (IsHeading(e.id) && e.span >= 0) {
        lastHeading_ = SpanText(e.span);
        if (formPointer_ >= 0 && !formControls_[static_cast<std::size_t>(formPointer_)])
            out_.forms[static_cast<std::size_t>(formPointer_)].heading = lastHeading_;
    }
    switch (e.id) {
        case kTable:
            if (e.extra >= 0 && !tables_.empty())
                tables_.pop_back();
            break;
        case kButton:
            --openButtons_;
            if (e.span >= 0 && e.extra >= 0)
                out_.ExtrasOf(out_.controls[static_cast<std::size_t>(e.extra)]).text =
                    SpanText(e.span);
            break;
        case kLabel:
            if (e.extra >= 0) {
                labels_[static_cast<std::size_t>(e.extra)].endText = textLog_.size();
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

int TreeScan::NewSpan() {
    spans_.push_back({textLog_.size(), SIZE_MAX});
    ++openSpans_;
    return static_cast<int>(spans_.size()) - 1;
}

void TreeScan::CloseSpan(int span) {
    TextSpan &s = spans_[static_cast<std::size_t>(span)];
    if (s.end != SIZE_MAX)
        return;
    s.end = textLog_.size();
    --openSpans_;
}

std::string TreeScan::SpanText(int span) const {
    if (span < 0)
        return {};
    const TextSpan &s = spans_[static_cast<std::size_t>(span)];
    const std::size_t end = std::min(s.end, textLog_.size());
    return s.first < end ? HeadText(textLog_.data() + s.first, end - s.first) : std::string();
}

void TreeScan::DropPending() {
    // An element that was prepared but never pushed keeps no text.
    if (pending_.span >= 0)
        CloseSpan(pending_.span);
    pending_ = {};
}

Concealment TreeScan::ConcealmentOf(const HtmlToken &t, bool control) const {
    if (t.Has(HtmlAttr::Hidden))
        return Concealment::Attribute;
    if (const std::string_view *a = t.Attribute(HtmlAttr::AriaHidden);
        a && EqualNoCase(TrimAsciiWhite(*a), "true"))
        return Concealment::AriaHidden;
    if (const std::string_view *style = t.Attribute(HtmlAttr::Style); style && StyleHides(*style))
        return Concealment::Style;
    if (const std::string_view *cls = t.Attribute(HtmlAttr::Class)) {
        std::string_view rest = *cls;
        while (!rest.empty()) {
            std::size_t i = 0;
            while (i < rest.size() && IsAsciiWhite(rest[i]))
                ++i;
            std::size_t j = i;
            while (j < rest.size() && !IsAsciiWhite(rest[j]))
                ++j;
            if (j > i) {
                const std::string_view name = rest.substr(i, j - i);
                if (IsHidingClass(name) ||
                    std::any_of(hidingClasses_.begin(), hidingClasses_.end(),
                                [name](const std::string &h) { return EqualNoCase(h, name); }))
                    return Concealment::Class;
            }
            rest.remove_prefix(j);
        }
    }
    if (!hidingIds_.empty()) {
        if (const std::string_view *id = t.Attribute(HtmlAttr::Id);
            id && std::find(hidingIds_.begin(), hidingIds_.end(), *id) != hidingIds_.end())
            return Concealment::Class;
    }
    if (control) {
        if (const std::string_view *tab = t.Attribute(HtmlAttr::TabIndex);
            tab && TrimAsciiWhite(*tab) == "-1")
            return Concealment::NoTab;
    }
    return Concealment::None;
}

void TreeScan::ReadHidingRules(std::string_view css) {
    ReadHidingRuleNames(css, hidingClasses_, hidingIds_);
}

void TreeScan::Prepare(const HtmlToken &t, int id, unsigned flags) {
    DropPending();
    // Only what is kept on the stack holds text, and formatting elements that an id names.
    if (flags & kNotKept) {
        if (!(flags & kSpecial) && t.Has(HtmlAttr::Id))
            pending_.span = NewSpan();
        return;
    }
    if (flags & kVoid)
        return;
    if ((id == kSvg || id == kMath) && t.selfClosing)
        return;
    if (t.Has(HtmlAttr::Id) || IsHeading(id) || id == kTd || id == kTh || id == kLegend ||
        id == kButton)
        pending_.span = NewSpan();
    // What hides a field counts inside its form: a form in a dialog that is shown later is
    // no trap.
    if (formPointer_ >= 0 && ConcealmentOf(t, false) != Concealment::None)
        pending_.marks |= kHides;
}

void TreeScan::Boundary() {
    ++boundaries_;
    if (afterOf_ >= 0) {
        // What follows a radio button or check box up to the block's end are its words.
        ScanControl &c = out_.controls[static_cast<std::size_t>(afterOf_)];
        if ((c.type == "radio" || c.type == "checkbox") && !blockPieces_.empty() &&
            out_.CaptionsOf(static_cast<const ScanControl &>(c)).after.empty())
            out_.CaptionsOf(c).after = HeadText(blockPieces_.data(), blockPieces_.size());
        afterOf_ = -1;
        blockPieces_.clear();
        prevPieces_.clear();
        sincePrev_ = 0;
        return;
    }
    if (!blockPieces_.empty()) {
        prevPieces_.swap(blockPieces_);
        blockPieces_.clear();
        sincePrev_ = 0;
        prevEnded_ = boundaries_;
    } else {
        ++sincePrev_;
    }
}

void TreeScan::CaptionControl(int index) {
    ScanControl &c = out_.controls[static_cast<std::size_t>(index)];
    std::string caption;
    bool previousToggle = false;
    if (afterOf_ >= 0) {
        ScanControl &prev = out_.controls[static_cast<std::size_t>(afterOf_)];
        previousToggle = prev.type == "radio" || prev.type == "checkbox";
        if (previousToggle && !blockPieces_.empty() &&
            out_.CaptionsOf(static_cast<const ScanControl &>(prev)).after.empty())
            out_.CaptionsOf(prev).after = HeadText(blockPieces_.data(), blockPieces_.size());
    }
    if (!previousToggle && !blockPieces_.empty())
        caption = TailText(blockPieces_.data(), blockPieces_.size());
    TableState *table = tables_.empty() ? nullptr : &tables_.back();
    if (table && table->cell >= 0) {
        // A table of captions: the cell before it in the row, else the cell above it when
        // the row above is one of captions.
        const auto cell = static_cast<std::size_t>(table->cell);
        // Text before a line break in the same cell ("Email:<br><input>").
        if (caption.empty() && afterOf_ < 0 && !prevPieces_.empty() &&
            prevEnded_ > table->cellStart && sincePrev_ <= 2)
            caption = TailText(prevPieces_.data(), prevPieces_.size());
        if (caption.empty() && !previousToggle && !table->cellControl[cell]) {
            for (std::size_t k = cell; k-- > 0 && caption.empty();) {
                if (table->cells[k] == table->cells[cell])
                    continue;
                if (table->cellControl[k])
                    break;
                caption = SpanText(table->cells[k]);
            }
            if (caption.empty() && cell < table->above.size())
                caption = SpanText(table->above[cell]);
        }
        table->cellControl[cell] = true;
        for (std::size_t k = cell + 1;
             k < table->cells.size() && table->cells[k] == table->cells[cell]; ++k)
            table->cellControl[k] = true;
        table->rowControl = true;
    } else if (caption.empty() && afterOf_ < 0 && sincePrev_ <= 4 && !prevPieces_.empty()) {
        caption = TailText(prevPieces_.data(), prevPieces_.size());
    }
    if (!caption.empty())
        out_.CaptionsOf(c).caption = std::move(caption);
    blockPieces_.clear();
    prevPieces_.clear();
    afterOf_ = index;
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
    {HtmlAttr::AriaLabelledBy, ControlAttr::AriaLabelledBy},
    {HtmlAttr::AriaDescribedBy, ControlAttr::AriaDescribedBy},
};

void TreeScan::Control(const HtmlToken &t, ScanControl::Tag tag) {
    const int index = static_cast<int>(out_.controls.size());
    out_.controls.emplace_back();
    ScanControl &c = out_.controls.back();
    c.tag = tag;
    c.pos = t.pos;
    c.checked = tag == ScanControl::Tag::Input && t.Has(HtmlAttr::Checked);
    c.multiple = t.Has(HtmlAttr::Multiple);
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
    if (const std::string_view *form = t.Attribute(HtmlAttr::Form))
        formAttrs_.emplace_back(index, AttrText(*form));
    else
        c.form = formPointer_;
    controlLabel_.push_back(INT_MAX);
    const bool labelable = !(tag == ScanControl::Tag::Input && c.type == "hidden");
    if (labelable) {
        for (const int label : pendingLabels_)
            controlLabel_.back() = std::min(controlLabel_.back(), label);
        pendingLabels_.clear();
    }
    if (const std::string_view *id = t.Attribute(HtmlAttr::Id))
        ids_.Insert(AttrView(*id), labelable ? IdTarget{IdTarget::Control, index} : IdTarget{});
    // What a person sees of it; a hidden input is seen by nobody and captions nothing.
    if (!labelable)
        return;
    if (const long fs = Nearest(kFieldset); fs >= 0)
        c.fieldset = stack_[static_cast<std::size_t>(fs)].extra;
    const Concealment own = ConcealmentOf(t, true);
    const bool wrapped =
        hiddenDepth_ >
        (formPointer_ >= 0 ? formHiddenAt_[static_cast<std::size_t>(formPointer_)] : 0);
    c.concealed = own != Concealment::None ? own : wrapped ? Concealment::Wrapper : own;
    if (formPointer_ >= 0)
        formControls_[static_cast<std::size_t>(formPointer_)] = true;
    CaptionControl(index);
}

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
        case kNoscript:
            name = "noscript";
            break;
        default:
            return;
    }
    const std::string_view content = tok_.ReadContent(kind, name);
    if (id == kStyle)
        ReadHidingRules(content);
    if (textarea) {
        std::string text = NormalizeNewlines(DecodedText(content));
        // A line break right after the start tag is not part of the text.
        if (!text.empty() && text.front() == '\n')
            text.erase(0, 1);
        out_.ExtrasOf(*textarea).text = std::move(text);
    }
}

void TreeScan::StartInSelect(const HtmlToken &t, int id, unsigned flags) {
    switch (id) {
        case kOption: {
            if (TopId() == kOption)
                PopTo(static_cast<long>(stack_.size()) - 1);
            bool groupDisabled = false;
            if (TopId() == kOptgroup)
                groupDisabled = stack_.back().extra == 1;
            Push(kOption, flags);
            if (select_ >= 0 && !InTemplate()) {
                auto &options =
                    out_.ExtrasOf(out_.controls[static_cast<std::size_t>(select_)]).options;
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
            PopTo(Nearest(kSelect));
            StartInBody(t, id, flags);
            return;
        case kScript:
            Content(id);
            return;
        case kTemplate:
            Push(kTemplate, flags);
            return;
        default:
            return;  // any other tag inside a select is ignored
    }
}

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
        f.heading = lastHeading_;
        formHiddenAt_.push_back(hiddenDepth_);
        formControls_.push_back(false);
        NoteId(t, {IdTarget::Form, formPointer_});
        Boundary();
        return;
    }
    if (!inTemplate && IsBlockBoundary(id, flags))
        Boundary();
    if (flags & kClosesP) {
        if (InButtonScope(kP))
            PopTo(Nearest(kP));
    }
    switch (id) {
        case kLi:
            if (InListItemScope(kLi))
                PopTo(Nearest(kLi));
            break;
        case kDd:
        case kDt:
            if (InScope(kDd) || InScope(kDt))
                PopTo(std::max(Nearest(kDd), Nearest(kDt)));
            break;
        case kButton:
            if (InScope(kButton))
                PopTo(Nearest(kButton));
            break;
        case kTd:
        case kTh:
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

    if (!inTemplate) {
        Prepare(t, id, flags);
        switch (id) {
            case kInput:
                Control(t, ScanControl::Tag::Input);
                return;
            case kTextarea:
                Control(t, ScanControl::Tag::Textarea);
                Content(id, &out_.controls.back());
                return;
            case kButton:
                Control(t, ScanControl::Tag::Button);
                Push(kButton, flags, static_cast<int>(out_.controls.size()) - 1);
                ++openButtons_;
                return;
            case kSelect:
                Control(t, ScanControl::Tag::Select);
                select_ = static_cast<int>(out_.controls.size()) - 1;
                option_ = -1;
                Push(kSelect, flags, select_);
                return;
            case kBase:
                if (!out_.baseHref.present && t.Attribute(HtmlAttr::Href))
                    out_.baseHref = Attr(t, HtmlAttr::Href);
                break;
            case kImg:
                if (formPointer_ >= 0 && t.Attribute(HtmlAttr::Src))
                    out_.images.push_back({formPointer_, Attr(t, HtmlAttr::Src),
                                           Attr(t, HtmlAttr::Alt), Attr(t, HtmlAttr::Id),
                                           Attr(t, HtmlAttr::Class)});
                NoteId(t, OtherTarget());
                break;
            case kLabel: {
                const int index = static_cast<int>(labels_.size());
                labels_.push_back({Attr(t, HtmlAttr::For), textLog_.size(), SIZE_MAX});
                if (!labels_.back().forId.present)
                    pendingLabels_.push_back(index);
                ++openLabels_;
                NoteId(t, OtherTarget());
                Push(kLabel, flags, index);
                return;
            }
            case kFieldset: {
                const int index = static_cast<int>(fieldsets_.size());
                fieldsets_.push_back({t.Attribute(HtmlAttr::Disabled) != nullptr, false});
                if (fieldsets_.back().disabled)
                    ++disabledFieldsets_;
                NoteId(t, OtherTarget());
                Push(kFieldset, flags, index);
                return;
            }
            case kLegend: {
                int shields = -1;
                if (TopId() == kFieldset) {
                    FieldsetState &f = fieldsets_[static_cast<std::size_t>(stack_.back().extra)];
                    if (!f.hadLegend) {
                        f.hadLegend = true;
                        f.legendSpan = pending_.span;
                        if (f.disabled) {
                            --disabledFieldsets_;
                            shields = stack_.back().extra;
                        }
                    }
                }
                NoteId(t, OtherTarget());
                Push(kLegend, flags, shields);
                return;
            }
            default:
                NoteId(t, OtherTarget());
                break;
        }
    } else if (id == kTextarea) {
        Content(id);
        return;
    } else if (id == kSelect || id == kButton) {
        Push(id, flags);
        return;
    }

    if (flags & kNotKept) {
        if (pending_.span >= 0) {
            // A formatting element never stands on the stack: its end tag closes its text.
            formatting_.emplace_back(id, pending_.span);
            pending_ = {};
        }
        Content(id);
        return;
    }
    if (flags & kVoid)
        return;
    if ((id == kSvg || id == kMath) && t.selfClosing)
        return;
    Push(id, flags);
    if (inTemplate)
        return;
    switch (id) {
        case kTable:
            stack_.back().extra = static_cast<int>(tables_.size());
            tables_.emplace_back();
            break;
        case kTr:
            if (!tables_.empty()) {
                TableState &table = tables_.back();
                if (!table.cells.empty()) {
                    if (table.rowControl)
                        table.above.clear();
                    else
                        table.above = table.cells;
                }
                table.cells.clear();
                table.cellControl.clear();
                table.rowControl = false;
                table.cell = -1;
            }
            break;
        case kTd:
        case kTh:
            if (!tables_.empty() && stack_.back().span >= 0) {
                TableState &table = tables_.back();
                long span = 1;
                if (const std::string_view *cs = t.Attribute(HtmlAttr::Colspan)) {
                    const std::string_view v = TrimAsciiWhite(*cs);
                    span = 0;
                    for (std::size_t i = 0; i < v.size() && IsAsciiDigit(v[i]) && span < 100; ++i)
                        span = span * 10 + (v[i] - '0');
                    span = std::clamp(span, 1L, 20L);
                }
                table.cell = static_cast<int>(table.cells.size());
                table.cellStart = boundaries_;
                for (long k = 0; k < span; ++k) {
                    table.cells.push_back(stack_.back().span);
                    table.cellControl.push_back(false);
                }
                stack_.back().marks |= kCell;
            }
            break;
        default:
            break;
    }
}

void TreeScan::StartTag(const HtmlToken &t) {
    DropPending();
    unsigned flags = 0;
    const int id = Intern(t.name, flags);
    if (InSelect())
        StartInSelect(t, id, flags);
    else
        StartInBody(t, id, flags);
}

void TreeScan::EndTag(const HtmlToken &t) {
    DropPending();
    unsigned flags = 0;
    const int id = Intern(t.name, flags);
    const long top = static_cast<long>(stack_.size()) - 1;
    if (!InSelect() && !InTemplate() && IsBlockBoundary(id, flags))
        Boundary();
    if ((flags & kNotKept) && !formatting_.empty()) {
        // The nearest open one of that name, among the last few.
        for (std::size_t k = formatting_.size(), seen = 0; k-- > 0 && seen < 8; ++seen) {
            if (formatting_[k].first == id) {
                CloseSpan(formatting_[k].second);
                formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(k));
                break;
            }
        }
    }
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
                    EndTag(t);
                }
                return;
            case kOptgroup:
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
        case kBody:
        case kHtml:
        case kBr:
            return;
        default:
            break;
    }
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
    if (at >= 0 && at >= Top(special_))
        PopTo(at);
}

void TreeScan::Text(std::string_view raw) {
    if (InSelect()) {
        if (option_ >= 0 && TopId() == kOption && !optionFull_) {
            ScanOption &o = out_.ExtrasOf(out_.controls[static_cast<std::size_t>(select_)])
                                .options[static_cast<std::size_t>(option_)];
            optionFull_ = !AppendText(o.text, optionSpace_, raw);
        }
        return;
    }
    if (InTemplate())
        return;
    if (openLabels_ > 0 || openSpans_ > 0)
        textLog_.push_back(raw);
    if (openButtons_ > 0)
        return;
    if (!IsBlank(raw))
        blockPieces_.push_back(raw);
    else if (!blockPieces_.empty() && blockPieces_.back().data() != kBlank.data())
        blockPieces_.push_back(kBlank);  // white space between two texts is one blank
}

void TreeScan::Finish() {
    Boundary();
    // Close what is still open, so that labels know where their text ends.
    PopTo(0);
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
        for (std::size_t k = l.firstText; k < std::min(l.endText, textLog_.size()); ++k) {
            raw += textLog_[k].size();
            if (!AppendText(text, space, textLog_[k]) || raw > 2 * kScanTextMax)
                break;
        }
        out_.ExtrasOf(out_.controls[c]).label = std::move(text);
    }
    // The texts that ids name, for aria-labelledby and aria-describedby (several ids each).
    auto named = [this](std::string_view ids) {
        std::string text;
        while (!ids.empty()) {
            std::size_t i = 0;
            while (i < ids.size() && IsAsciiWhite(ids[i]))
                ++i;
            std::size_t j = i;
            while (j < ids.size() && !IsAsciiWhite(ids[j]))
                ++j;
            if (j > i) {
                const IdTarget *target = ids_.Find(ids.substr(i, j - i));
                std::string part;
                if (target && target->kind == IdTarget::Other)
                    part = SpanText(target->index);
                else if (target && target->kind == IdTarget::Control)
                    part = std::as_const(out_)
                               .ExtrasOf(out_.controls[static_cast<std::size_t>(target->index)])
                               .label;
                if (!part.empty() && text.size() < kScanTextMax)
                    text += (text.empty() ? "" : " ") + part;
            }
            ids.remove_prefix(j);
        }
        return text;
    };
    for (ScanControl &c : out_.controls) {
        if (c.fieldset >= 0) {
            std::string legend =
                SpanText(fieldsets_[static_cast<std::size_t>(c.fieldset)].legendSpan);
            if (!legend.empty())
                out_.CaptionsOf(c).legend = std::move(legend);
        }
        if (const std::string_view *by = out_.Get(c, ControlAttr::AriaLabelledBy))
            out_.CaptionsOf(c).labelledBy = named(*by);
        if (const std::string_view *by = out_.Get(c, ControlAttr::AriaDescribedBy))
            out_.CaptionsOf(c).describedBy = named(*by);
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
