#include "bind/bindingproposal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "bind/fieldmeaning.h"
#include "bind/fieldwords.h"
#include "bind/lexicon.h"
#include "bind/remembered.h"
#include "extract/ascii.h"
#include "extract/formscan.h"

namespace {

// Where a field's words stand; the order is the order the tool tip names them in.
enum class SourceKind {
    Label,
    LabelledBy,
    AriaLabel,
    Caption,
    Placeholder,
    Title,
    Name,
    Id,
    DescribedBy,
    Legend,
    Value,
    Options
};

const char *WhereText(SourceKind k) {
    switch (k) {
        case SourceKind::Label:
            return "the label";
        case SourceKind::LabelledBy:
            return "the text it is labelled by";
        case SourceKind::AriaLabel:
            return "the aria-label";
        case SourceKind::Caption:
            return "the caption";
        case SourceKind::Placeholder:
            return "the placeholder";
        case SourceKind::Title:
            return "the title";
        case SourceKind::Name:
            return "the name";
        case SourceKind::Id:
            return "the id";
        case SourceKind::DescribedBy:
            return "the description";
        case SourceKind::Legend:
            return "the legend";
        case SourceKind::Value:
            return "the value";
        case SourceKind::Options:
            return "the options";
    }
    return "";
}

// One thing the page says about a field, with how much it is trusted.
struct Source {
    std::vector<std::string> words, core;
    Meaning meaning = Meaning::None;
    Meaning alternative = Meaning::None;  // of the other of two alternatives
    bool ownThing = false;  // its words end in a phrase of no meaning ("house number")
    double weight = 0;
    bool prose = false;  // text for people, not an identifier
    SourceKind kind = SourceKind::Name;
    std::string text;  // as the page has it, for the tool tip
};

struct Attr {
    std::vector<std::string> core;
    Meaning meaning = Meaning::None;
    std::string lowered;                // the name as written, in lower case
    bool onlyOfMeaning = false;         // no other attribute of the templet has its meaning
    std::uint64_t templetMeanings = 0;  // the meanings of the templet's attributes, a bit each
};

std::uint64_t Bit(Meaning m) {
    return std::uint64_t{1} << static_cast<unsigned>(m);
}

bool Contains(const std::vector<std::string> &words, const std::string &w) {
    return std::find(words.begin(), words.end(), w) != words.end();
}

bool Subset(const std::vector<std::string> &a, const std::vector<std::string> &b) {
    return std::all_of(a.begin(), a.end(), [&](const std::string &w) { return Contains(b, w); });
}

std::string Joined(const std::vector<std::string> &words) {
    std::string joined;
    for (const std::string &w : words)
        joined += w;
    return joined;
}

// The same words, in any order, or written together ("Username" and "User name").
bool SameWords(const std::vector<std::string> &a, const std::vector<std::string> &b) {
    return (Subset(a, b) && Subset(b, a)) || Joined(a) == Joined(b);
}

// A placeholder or value that shows an example address says what the field holds.
std::vector<std::string> ExampleWords(const std::string &text) {
    if (text.find(' ') != std::string::npos)
        return {};
    const std::size_t at = text.find('@');
    if (at != std::string::npos && at > 0 && text.find('.', at) != std::string::npos)
        return {"email"};
    if (text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0 ||
        text.rfind("www.", 0) == 0)
        return {"url"};
    return {};
}

bool IsTextKind(int kind) {
    return kind == KindCustom || kind == KindText || kind == KindTextarea || kind == KindPassword;
}

bool OffersChoices(const FieldFacts &f) {
    return (f.kind == KindSelect || f.kind == KindRadio) && !f.options.empty();
}

// Whether most options of a list name the condition of a thing: new, used, as new.
bool ConditionList(const std::vector<std::string> &options) {
    static constexpr std::string_view kWords[] = {
        "new",      "used",  "refurbished", "neu",   "gebraucht", "neuwertig", "defekt", "neuf",
        "occasion", "usage", "nuevo",       "usado", "seminuevo", "nuovo",     "usato",  "novo",
        "seminovo", "nieuw", "gebruikt",    "nowy",  "uzywany",   "damaged",   "broken", "parts"};
    std::size_t hits = 0;
    for (const std::string &o : options)
        for (const std::string &w : PlainWords(o))
            if (std::find(std::begin(kWords), std::end(kWords), w) != std::end(kWords)) {
                ++hits;
                break;
            }
    return options.size() >= 2 && hits * 2 >= options.size();
}

// What the page says about a field; name is the field's name as it is read (without a
// prefix that every field of its form has).
std::vector<Source> SourcesOf(const FieldFacts &f, std::string_view name) {
    std::vector<Source> sources;
    auto add = [&](std::string_view text, TextKind kind, double weight, SourceKind where) {
        if (text.empty())
            return;
        std::vector<std::string> words = ExampleWords(std::string(text));
        ParsedText parsed;
        if (words.empty()) {
            if (where == SourceKind::Value)
                return;
            parsed = ParseText(text, kind);
            words = std::move(parsed.words);
        }
        if (words.empty())
            return;
        Source s;
        s.meaning = MeaningOf(words);
        s.ownThing = s.meaning == Meaning::None && EndsInPhraseOfNoMeaning(words);
        s.alternative = parsed.alternative.empty() ? Meaning::None : MeaningOf(parsed.alternative);
        s.core = CoreWords(words);
        if (s.core.empty())
            return;
        // What another source says already counts once.
        for (Source &other : sources) {
            if (other.core == s.core && other.meaning == s.meaning) {
                other.weight = std::max(other.weight, weight);
                return;
            }
        }
        s.words = std::move(words);
        s.weight = weight;
        s.prose = kind == TextKind::Prose;
        s.kind = where;
        s.text = std::string(text);
        sources.push_back(std::move(s));
    };
    add(f.label, TextKind::Prose, 1.0, SourceKind::Label);
    add(f.labelledBy, TextKind::Prose, 1.0, SourceKind::LabelledBy);
    add(f.ariaLabel, TextKind::Prose, 1.0, SourceKind::AriaLabel);
    // A caption of a few words names the field; a sentence before it mostly explains.
    add(f.caption, TextKind::Prose, PlainWords(f.caption).size() > 7 ? 0.4 : 0.95,
        SourceKind::Caption);
    add(name, TextKind::Identifier, 0.9, SourceKind::Name);
    add(f.placeholder, TextKind::Prose, PlainWords(f.placeholder).size() > 7 ? 0.4 : 0.9,
        SourceKind::Placeholder);
    add(f.title, TextKind::Prose, 0.8, SourceKind::Title);
    add(f.describedBy, TextKind::Prose, 0.45, SourceKind::DescribedBy);
    // A fieldset's legend names a part of the form ("Personal details"); it says what a
    // field means only when nothing else near the field does (a radio group's question).
    if (std::none_of(sources.begin(), sources.end(),
                     [](const Source &s) { return s.prose && s.weight >= 0.5; }))
        add(f.legend, TextKind::Prose, 0.6, SourceKind::Legend);
    if (IsTextKind(f.kind))
        add(f.value, TextKind::Prose, 0.5, SourceKind::Value);
    // A list of conditions says what it asks whatever it is called.
    if (OffersChoices(f) && ConditionList(f.options)) {
        Source s;
        s.words = s.core = {"condition"};
        s.meaning = Meaning::Condition;
        s.weight = 0.8;
        s.prose = true;
        s.kind = SourceKind::Options;
        s.text = f.options.front() + ", " + f.options.back();
        sources.push_back(std::move(s));
    }
    // An id mostly repeats the name, or the name with a prefix; it counts only when it says
    // something else.
    const std::vector<std::string> nameCore = CoreWords(MeaningWords(name, TextKind::Identifier));
    const std::vector<std::string> idCore = CoreWords(MeaningWords(f.id, TextKind::Identifier));
    if (!Subset(nameCore, idCore) && !Subset(idCore, nameCore))
        add(f.id, TextKind::Identifier, 0.7, SourceKind::Id);
    return sources;
}

// Words that name what a site calls its entries ("post title" and "ad title" say the same)
// or the person the form asks about ("seller name" and "contact name").
bool IsNeutral(const std::string &w) {
    static const char *const kWords[] = {
        "ad",      "post",       "listing",     "item",      "product",   "entry",  "contact",
        "e",       "your",       "classified",  "offer",     "advert",    "main",   "short",
        "brief",   "seller",     "owner",       "customer",  "client",    "buyer",  "requester",
        "sender",  "advertiser", "applicant",   "reviewer",  "poster",    "member", "purchase",
        "sale",    "property",   "application", "organiser", "organizer", "person", "public",
        "visible", "event",      "vehicle",     "car"};
    return std::any_of(std::begin(kWords), std::end(kWords), [&](const char *n) { return w == n; });
}

// Whether a has words that b lacks and that name something of their own: neither words of
// the meanings' table ("code" of "zip code") nor the names sites give their entries.
bool HasOwnExtra(const std::vector<std::string> &a, const std::vector<std::string> &b) {
    return std::any_of(a.begin(), a.end(), [&](const std::string &w) {
        return !Contains(b, w) && !IsNeutral(w) && !IsMeaningWord(w);
    });
}

// Whether a names something of its own that b names too ("reciprocal" of "Reciprocal URL").
bool SharesOwn(const std::vector<std::string> &a, const std::vector<std::string> &b) {
    bool own = false;
    for (const std::string &w : a) {
        if (IsNeutral(w) || IsMeaningWord(w))
            continue;
        if (!Contains(b, w))
            return false;
        own = true;
    }
    return own;
}

// Meanings that a field of the one may take an attribute of the other for: a location is
// mostly a town, a town the place of the thing.
bool Compatible(Meaning a, Meaning b) {
    return (a == Meaning::Location && b == Meaning::City) ||
           (a == Meaning::City && b == Meaning::Location);
}

// A plain "Name" over the fields "First" and "Last" names them both.
bool PartOfName(const Source &s, Meaning attr) {
    return s.meaning == Meaning::Name && s.core == std::vector<std::string>{"name"} &&
           (attr == Meaning::FirstName || attr == Meaning::LastName);
}

// How well one source names the attribute: 1 the same words, less for words that contain
// the other's or for the same meaning; 0 for none, and for another meaning.
double Match(const Source &s, const Attr &a) {
    if (SameWords(s.core, a.core))
        return 1.0;
    const bool compatible = Compatible(s.meaning, a.meaning);
    if (PartOfName(s, a.meaning) || (s.meaning == Meaning::None && s.ownThing))
        return 0;
    if (s.meaning != Meaning::None && a.meaning != Meaning::None && s.meaning != a.meaning &&
        !compatible)
        return s.alternative == a.meaning ? 0.75 : 0;
    // An attribute that says more than the field ("Reciprocal URL" for "URL") may be
    // another one of its kind.
    const bool attrSaysMore = HasOwnExtra(a.core, s.core);
    const std::size_t ns = s.core.size(), na = a.core.size();
    double m = 0;
    if (Subset(a.core, s.core) && ns - na <= 2)
        // Of a field whose last word says what it is, an attribute that names only what
        // comes before ("Review" of "Review title") names something else.
        m = s.meaning != Meaning::None && a.meaning == Meaning::None &&
                    IsMeaningWord(s.core.back()) && !Contains(a.core, s.core.back())
                ? 0.4
                : 0.85;
    else if (Subset(s.core, a.core) && na - ns <= 1)
        m = attrSaysMore ? 0.65 : 0.8;
    if (s.meaning != Meaning::None && s.meaning == a.meaning) {
        // "event name" and "contact name" share a meaning but name different things; so do
        // "pet name" and "name".
        const bool fieldSaysMore = HasOwnExtra(s.core, a.core);
        const bool general = a.meaning == Meaning::Name || a.meaning == Meaning::Address;
        // The only attribute of its meaning may say more than the field's plain word: of an
        // event's dates, "Start Date" is the one a plain "Date" gives ("Homepage" is no
        // "Reciprocal URL" though, its word is not the attribute's).
        const bool plainWord = a.onlyOfMeaning && Subset(s.core, a.core);
        double same = attrSaysMore               ? (fieldSaysMore ? 0.5
                                                    : plainWord   ? 0.8
                                                                  : 0.6)
                      : fieldSaysMore && general ? 0.5
                      : fieldSaysMore            ? 0.85
                                                 : 0.9;
        // The attribute's own word in the field too: "URL of the reciprocal link".
        if (SharesOwn(a.core, s.core))
            same = std::max(same, 0.95);
        m = std::max(m, same);
    }
    // A meaning that is near the attribute's stands in for it, less so where the templet
    // has an attribute of the field's own meaning ("Luogo" is the venue, not the town).
    if (compatible)
        m = std::max(m, (a.templetMeanings & Bit(s.meaning)) ? 0.6 : 0.8);
    // "Video URL" for "Website": another thing of the kind.
    if (std::any_of(s.core.begin(), s.core.end(), [&a](const std::string &w) {
            return IsOtherKindWord(w) && !Contains(a.core, w);
        }))
        m = std::min(m, 0.6);
    return m;
}

// The meaning an input's type or a field's kind gives, and how strongly.
struct TypeHint {
    Meaning meaning = Meaning::None;
    double weight = 0;
    bool strict = false;  // a field of this type takes only attributes of this meaning
};

TypeHint HintOf(const FieldFacts &f) {
    if (f.kind == KindPassword)
        return {Meaning::Password, 0.8, true};
    if (f.kind == KindTextarea)
        return {Meaning::Description, 0.35, false};
    if (f.kind == KindFile)
        return {Meaning::Image, 0.3, true};
    if (f.type == "email")
        return {Meaning::Email, 0.8, true};
    if (f.type == "tel")
        return {Meaning::Phone, 0.6, false};
    if (f.type == "url")
        return {Meaning::Url, 0.6, true};
    if (f.type == "date")
        return {Meaning::Date, 0.5, false};
    return {};
}

std::vector<const std::string *> ProseOf(const FieldFacts &f) {
    return {&f.label,   &f.placeholder, &f.ariaLabel,  &f.title,
            &f.caption, &f.labelledBy,  &f.describedBy};
}

// Whether the text a person reads asks for what an image shows: "The characters on the
// image", "Type the letters in the picture". Filler removal drops "characters" (it mostly
// says how long a value may be), so the words are read here as written.
bool AsksForImageCharacters(const FieldFacts &f) {
    for (const std::string *text : ProseOf(f)) {
        bool image = false, characters = false;
        for (const std::string &w : PlainWords(*text)) {
            image = image || w == "image" || w == "picture" || w == "bild" || w == "imagen" ||
                    w == "immagine" || w == "imagem" || w == "afbeelding" || w == "obrazek";
            characters =
                characters || w == "character" || w == "letter" || w == "digit" || w == "code";
        }
        if (image && characters)
            return true;
    }
    return false;
}

// Whether a name marks a trap for robots by its first word ("hp_email", "honey-name",
// "antibot_field"); a bare "hp" may be a homepage and is none.
bool NamedAsTrap(const std::string &name) {
    static constexpr std::string_view kWords[] = {"hp",    "hpot",    "honey",    "honeypot",
                                                  "nobot", "antibot", "botcheck", "bottrap"};
    const std::vector<std::string> words = PlainWords(name);
    return words.size() > 1 &&
           std::find(std::begin(kWords), std::end(kWords), words.front()) != std::end(kWords);
}

bool TrapOf(const FieldFacts &f) {
    if (f.concealed != Concealment::None && IsTextKind(f.kind))
        return true;
    for (const std::string *text : ProseOf(f))
        if (SaysLeaveAlone(PlainWords(*text)))
            return true;
    return SaysLeaveAlone(PlainWords(f.name)) || SaysLeaveAlone(PlainWords(f.id)) ||
           NamedAsTrap(f.name) || NamedAsTrap(f.id);
}

bool QuestionOf(const FieldFacts &f, const std::vector<Source> &sources) {
    for (const std::string *text : ProseOf(f))
        if (AsksSum(*text))
            return true;
    return std::any_of(sources.begin(), sources.end(),
                       [](const Source &s) { return s.meaning == Meaning::Question; });
}

NeverReason NeverOf(const FieldFacts &f, const std::vector<Source> &sources) {
    if (NeverBoundKind(f.kind, f.type))
        return NeverReason::Kind;
    if (TrapOf(f))
        return NeverReason::Trap;
    if (QuestionOf(f, sources))
        return NeverReason::Question;
    if (AsksForImageCharacters(f) ||
        std::any_of(sources.begin(), sources.end(),
                    [](const Source &s) { return s.meaning == Meaning::Captcha; }))
        return NeverReason::Image;
    if (f.name == "q" || f.name == "s" ||
        std::any_of(sources.begin(), sources.end(),
                    [](const Source &s) { return s.meaning == Meaning::Search; }))
        return NeverReason::Search;
    return NeverReason::None;
}

// Whether a source only says less than a text for people that names the attribute: the
// name "naam" of a field captioned "Naam bedrijf" (a company's name) means no person's name.
bool SaysLess(const Source &s, const std::vector<Source> &sources, const Attr &a) {
    return std::any_of(sources.begin(), sources.end(), [&](const Source &t) {
        return &t != &s && t.prose && t.core.size() > s.core.size() && Subset(s.core, t.core) &&
               Match(t, a) >= 0.8;
    });
}

// Whether the source names an address that the field's type says is an e-mail or web
// address ("Adresse de réception des candidatures" of an e-mail field).
bool AddressOfType(const Source &s, const TypeHint &hint, const Attr &a) {
    return s.meaning == Meaning::Address && hint.strict && hint.meaning == a.meaning &&
           (a.meaning == Meaning::Email || a.meaning == Meaning::Url);
}

// Whether what the one meaning names is always one of the other's: a birthday is a date,
// a job title a title. A field of the general one is no field of another meaning.
bool KindOf(Meaning general, Meaning specific) {
    return (general == Meaning::Date && specific == Meaning::Birthday) ||
           (general == Meaning::Title && specific == Meaning::Position);
}

// Meanings that a list of conditions outweighs.
bool OutweighedByOptions(Meaning m) {
    return m == Meaning::State || m == Meaning::Country || m == Meaning::Title ||
           m == Meaning::Location;
}

// The confidence of one attribute for the field: the support of its sources and type,
// lessened by sources that say the field means something else.
double Confidence(const FieldFacts &f, const std::vector<Source> &sources, const TypeHint &hint,
                  const Attr &a, const Source **best) {
    // A list of options holds no free text: "link type: free / featured" is no address. A
    // text area holds no short value: an "evaluation" typed there is a review, not a rating.
    if ((OffersChoices(f) && IsFreeText(a.meaning)) ||
        (f.kind == KindTextarea && IsShortValue(a.meaning)))
        return 0;
    // Each supporting source is a chance that the attribute is right; sources that mean
    // something else weigh against it, less so when the text a person reads names the
    // attribute exactly.
    double support = 0, against = 0, missed = 1, strongest = 0;
    bool exact = false, exactProse = false, proseSupport = false;
    for (const Source &s : sources) {
        const double m = Match(s, a);
        if (m >= 1.0) {
            exact = true;
            exactProse = exactProse || s.prose;
        }
        proseSupport = proseSupport || (s.prose && m >= 0.8 && s.weight >= 0.85);
    }
    // A list of conditions ("new", "used") says what it asks more surely than a word of many
    // meanings beside it ("Stato", "Estado": a state, a country or a condition).
    const bool conditionList =
        a.meaning == Meaning::Condition && OffersChoices(f) && ConditionList(f.options);
    for (const Source &s : sources) {
        const double m = Match(s, a);
        if (m > 0) {
            support += s.weight * m;
            missed *= 1 - s.weight * m;
            if (s.weight * m > strongest) {
                strongest = s.weight * m;
                *best = &s;
            }
        } else if (s.meaning != Meaning::None && s.meaning != a.meaning &&
                   s.kind != SourceKind::Legend && !Compatible(s.meaning, a.meaning) &&
                   !PartOfName(s, a.meaning) && !SaysLess(s, sources, a) &&
                   !AddressOfType(s, hint, a) && !KindOf(s.meaning, a.meaning) &&
                   !(conditionList && OutweighedByOptions(s.meaning))) {
            // The text a person reads outweighs a programmer's name ("biz_short") and a
            // sentence that explains the field.
            const bool outweighed = (!s.prose || s.weight < 0.5) && (exactProse || proseSupport);
            against += s.weight * (outweighed ? 0.3 : 1.0);
        }
    }
    // Of a list, only the words of the field's own name count as exact: an attribute of no
    // known meaning takes a list by its words alone.
    if (OffersChoices(f) && a.meaning == Meaning::None && !exact)
        return 0;
    if (hint.meaning != Meaning::None) {
        if (hint.meaning == a.meaning) {
            support += hint.weight;
            missed *= 1 - hint.weight;
        } else if (hint.strict && !(exact && a.meaning == Meaning::None)) {
            // Only an attribute of no known meaning may take the field by its exact words.
            return 0;
        }
    }
    // A password is never typed into a field that is not one.
    if (a.meaning == Meaning::Password && f.kind != KindPassword &&
        std::none_of(sources.begin(), sources.end(),
                     [](const Source &s) { return s.meaning == Meaning::Password; }))
        return 0;
    if (support <= 0)
        return 0;
    return (1 - missed) * support / (support + against);
}

bool Means(const std::vector<Source> &sources, Meaning m) {
    return std::any_of(sources.begin(), sources.end(),
                       [m](const Source &s) { return s.meaning == m; });
}

enum class AccountChange { None, New, Sure };

// Whether the field changes the account it belongs to: a current or old password, a change
// of password or e-mail address, closing the account are sure; a "new" password or e-mail
// address alone may be the first one of an account being made.
AccountChange ChangesAccount(const FieldFacts &f, const std::vector<Source> &sources) {
    std::vector<std::string> words;
    for (const Source &s : sources)
        words.insert(words.end(), s.words.begin(), s.words.end());
    // A legend such as "Change your password" speaks for the fields under it.
    for (const std::string *text : {&f.legend, &f.describedBy}) {
        const std::vector<std::string> more = MeaningWords(*text, TextKind::Prose);
        words.insert(words.end(), more.begin(), more.end());
    }
    auto has = [&words](std::string_view w) {
        return std::find(words.begin(), words.end(), w) != words.end();
    };
    const bool secret = f.kind == KindPassword || Means(sources, Meaning::Password);
    const bool mail = Means(sources, Meaning::Email) || f.type == "email";
    if ((secret || mail) && (has("change") || (secret && (has("current") || has("old")))))
        return AccountChange::Sure;
    if (has("delete") && has("account"))
        return AccountChange::Sure;
    return (secret || mail) && has("new") ? AccountChange::New : AccountChange::None;
}

std::string Quoted(const std::string &text) {
    constexpr std::size_t kMax = 60;
    std::string t = text.size() > kMax ? text.substr(0, kMax) + "..." : text;
    return "\"" + t + "\"";
}

std::string Percent(double confidence) {
    return std::to_string(std::lround(confidence * 100)) + "%";
}

const char *NeverText(NeverReason r) {
    switch (r) {
        case NeverReason::None:
        case NeverReason::Kind:
            return "";
        case NeverReason::Trap:
            return "hidden from people: a trap for robots, sent as the page has it";
        case NeverReason::Image:
            return "takes the characters of a validation image";
        case NeverReason::Question:
            return "a question that proves the sender a person: answer it in the element "
                   "dialog";
        case NeverReason::Search:
            return "searches the site";
        case NeverReason::AccountChange:
            return "changes the account (a new password or e-mail address, closing it): "
                   "never bound by guess; bind it by hand if you mean to";
    }
    return "";
}

// The attribute the user chose before, by its name: the same name, else the same words.
int FindAttribute(const std::vector<Attr> &attrs, const std::string &wanted) {
    const std::string lowered = AsciiLowered(wanted);
    for (std::size_t i = 0; i < attrs.size(); ++i)
        if (attrs[i].lowered == lowered)
            return static_cast<int>(i);
    const std::vector<std::string> core = CoreWords(MeaningWords(wanted, TextKind::Prose));
    for (std::size_t i = 0; i < attrs.size(); ++i)
        if (!core.empty() && SameWords(attrs[i].core, core))
            return static_cast<int>(i);
    return -1;
}

// Whether a field names the person or the account: a user name, an e-mail address, a name.
bool NamesThePerson(const std::vector<Source> &sources) {
    for (const Meaning m :
         {Meaning::UserName, Meaning::Email, Meaning::Name, Meaning::FirstName, Meaning::LastName})
        if (Means(sources, m))
            return true;
    return false;
}

// The length of a prefix that the names of a form's fields to fill all begin with and that
// means nothing ("cad_" of "cad_nome", "cad_email"...); 0 when they share none.
std::size_t SharedPrefix(const std::vector<FieldFacts> &fields) {
    std::string_view prefix;
    int count = 0;
    for (const FieldFacts &f : fields) {
        if (NeverBoundKind(f.kind, f.type))
            continue;
        const std::size_t cut = f.name.find_first_of("_-.");
        if (cut == std::string::npos || cut == 0 || cut + 1 >= f.name.size())
            return 0;
        const std::string_view mine = std::string_view(f.name).substr(0, cut + 1);
        if (count > 0 && mine != prefix)
            return 0;
        prefix = mine;
        ++count;
    }
    if (count < 3)
        return 0;
    const std::string word = AsciiLowered(std::string(prefix.substr(0, prefix.size() - 1)));
    if (!std::all_of(word.begin(), word.end(), IsAsciiAlpha) || IsKnownWord(word))
        return 0;
    return prefix.size();
}

// Whether a field says nothing a person reads, and nothing its name or id means.
bool SaysNothing(const FieldFacts &f, const std::vector<Source> &sources) {
    for (const std::string *text : ProseOf(f))
        if (!text->empty())
            return false;
    return std::none_of(sources.begin(), sources.end(),
                        [](const Source &s) { return s.prose || s.meaning != Meaning::None; });
}

}  // namespace

bool NeverBoundKind(int kind, const std::string &type) {
    switch (kind) {
        case KindHidden:
        case KindSubmit:
        case KindButton:
        case KindReset:
        case KindImage:
        case KindCheckbox:
            return true;
        default:
            return type == "search" || type == "hidden";
    }
}

FieldFacts FactsOf(const FormElement &e) {
    FieldFacts f;
    f.name = e.name;
    f.id = e.id;
    f.label = e.label;
    f.placeholder = e.placeholder;
    f.ariaLabel = e.ariaLabel;
    f.title = e.title;
    f.caption = e.caption;
    f.legend = e.legend;
    f.labelledBy = e.labelledBy;
    f.describedBy = e.describedBy;
    f.kind = e.flg & 31;
    f.type = e.type;
    f.concealed = e.concealed;
    if (IsTextKind(f.kind))
        f.value = e.value;
    f.options.reserve(e.options.size());
    for (const ElementOption &o : e.options)
        f.options.push_back(o.onam);
    return f;
}

std::vector<FieldFacts> FactsOf(const PageForm &form) {
    std::vector<FieldFacts> facts;
    facts.reserve(form.elements.size());
    for (const FormElement &e : form.elements) {
        facts.push_back(FactsOf(e));
        // Where labels follow their fields ("[ ] First [ ] Last"), the text before a field is
        // the label of the one before it.
        FieldFacts &f = facts.back();
        if (facts.size() > 1 && !f.caption.empty() && f.caption == facts[facts.size() - 2].label)
            f.caption.clear();
        // The heading over a form, or a fieldset's legend, names the form or a part of it,
        // not the first field under it, when the field has words of its own ("Leave a
        // reply" over a name field with a placeholder).
        if (!f.caption.empty() && (f.caption == form.heading || f.caption == f.legend) &&
            !(f.label.empty() && f.placeholder.empty() && f.ariaLabel.empty() &&
              f.labelledBy.empty() && f.title.empty()))
            f.caption.clear();
    }
    return facts;
}

const std::string &ShownName(const FieldFacts &f) {
    for (const std::string *text : {&f.label, &f.labelledBy, &f.ariaLabel, &f.caption})
        if (!text->empty())
            return *text;
    return f.label;
}

std::vector<BindingProposal> ProposeBindings(const std::vector<FieldFacts> &fields,
                                             const std::vector<std::string> &attributes,
                                             const RememberedBindings *remembered) {
    std::vector<Attr> attrs;
    attrs.reserve(attributes.size());
    std::uint64_t meanings = 0;
    for (const std::string &name : attributes) {
        const std::vector<std::string> words = MeaningWords(name, TextKind::Prose);
        attrs.push_back({CoreWords(words), MeaningOf(words), AsciiLowered(name)});
        meanings |= Bit(attrs.back().meaning);
    }
    for (Attr &a : attrs) {
        a.templetMeanings = meanings;
        a.onlyOfMeaning = a.meaning != Meaning::None &&
                          std::count_if(attrs.begin(), attrs.end(), [&a](const Attr &b) {
                              return b.meaning == a.meaning;
                          }) == 1;
    }
    const std::size_t prefix = SharedPrefix(fields);
    std::vector<std::vector<Source>> sources;
    sources.reserve(fields.size());
    for (const FieldFacts &f : fields) {
        std::string_view name = f.name;
        if (prefix > 0 && name.size() > prefix && !NeverBoundKind(f.kind, f.type))
            name.remove_prefix(prefix);
        sources.push_back(SourcesOf(f, name));
    }
    // "PLZ / Ort: [ ] [ ]": a caption that names two things names the field after it too,
    // when that one says nothing itself.
    for (std::size_t i = 1; i < fields.size(); ++i) {
        const FieldFacts &f = fields[i], &before = fields[i - 1];
        if (NeverBoundKind(f.kind, f.type) || !SaysNothing(f, sources[i]) ||
            before.caption.empty() || !before.label.empty())
            continue;
        const ParsedText parsed = ParseText(before.caption, TextKind::Prose);
        if (parsed.alternative.empty() || MeaningOf(parsed.alternative) == Meaning::None)
            continue;
        Source s;
        s.words = parsed.alternative;
        s.core = CoreWords(s.words);
        s.meaning = MeaningOf(s.words);
        s.weight = 0.85;
        s.prose = true;
        s.kind = SourceKind::Caption;
        s.text = before.caption;
        if (!s.core.empty())
            sources[i].push_back(std::move(s));
    }

    // Of a form that asks a first name and a name, the name is the last one, and the other
    // way round ("Prénom" and "Nom", "Nombre" and "Apellidos").
    bool first = false, last = false;
    for (const std::vector<Source> &s : sources) {
        first = first || Means(s, Meaning::FirstName);
        last = last || Means(s, Meaning::LastName);
    }
    if (first != last) {
        for (std::vector<Source> &list : sources) {
            for (Source &s : list) {
                if (s.meaning != Meaning::Name || s.core != std::vector<std::string>{"name"})
                    continue;
                s.meaning = first ? Meaning::LastName : Meaning::FirstName;
                s.core = {first ? "last" : "first", "name"};
            }
        }
    }
    // A first name alone, where the templet keeps a name but no first name, is the name a
    // person gives (the Polish "Imie" of a comment form).
    const auto hasAttr = [&attrs](Meaning m) {
        return std::any_of(attrs.begin(), attrs.end(),
                           [m](const Attr &a) { return a.meaning == m; });
    };
    const bool firstForName =
        first && !last && hasAttr(Meaning::Name) && !hasAttr(Meaning::FirstName);
    // So is a nickname where the templet keeps no user name and the form has no password
    // (a comment's "Pseudo"), and a summary where it keeps a description but no summary.
    const bool password = std::any_of(fields.begin(), fields.end(),
                                      [](const FieldFacts &f) { return f.kind == KindPassword; });
    const bool nickForName = !password && hasAttr(Meaning::Name) && !hasAttr(Meaning::UserName);
    const bool summaryForDescription = hasAttr(Meaning::Description) && !hasAttr(Meaning::Summary);
    for (std::vector<Source> &list : sources) {
        for (Source &s : list) {
            if (firstForName && s.meaning == Meaning::FirstName &&
                s.core == std::vector<std::string>{"first", "name"}) {
                s.meaning = Meaning::Name;
                s.core = {"name"};
            } else if (nickForName && s.meaning == Meaning::UserName && s.core.size() == 1) {
                s.meaning = Meaning::Name;
                s.core = {"name"};
                s.weight *= 0.9;
            } else if (summaryForDescription && s.meaning == Meaning::Summary) {
                s.meaning = Meaning::Description;
                s.core = {"description"};
                s.weight *= 0.9;
            }
        }
    }

    // A new password or e-mail address beside a user name to choose, where nothing asks for
    // the current one and the page shows no account's name or address already, is an
    // account's first ("nowe_haslo" of a registration); on a profile page it changes the
    // account. A form that changes a password changes the account: its e-mail address too.
    std::vector<AccountChange> how(fields.size(), AccountChange::None);
    bool sure = false, userName = false, known = false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        how[i] = ChangesAccount(fields[i], sources[i]);
        sure = sure || how[i] == AccountChange::Sure;
        userName =
            userName || (how[i] == AccountChange::None && Means(sources[i], Meaning::UserName));
        known = known || (!fields[i].value.empty() && NamesThePerson(sources[i]));
    }
    sure = sure || known;
    std::vector<bool> changes(fields.size(), false);
    bool accountForm = false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        changes[i] =
            how[i] == AccountChange::Sure || (how[i] == AccountChange::New && (sure || !userName));
        accountForm = accountForm || (changes[i] && (fields[i].kind == KindPassword ||
                                                     Means(sources[i], Meaning::Password)));
    }
    if (accountForm) {
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].kind == KindPassword || fields[i].type == "email" ||
                Means(sources[i], Meaning::Email) || Means(sources[i], Meaning::Password))
                changes[i] = true;
    }

    std::vector<BindingProposal> proposals;
    proposals.reserve(fields.size());
    for (std::size_t fi = 0; fi < fields.size(); ++fi) {
        const FieldFacts &f = fields[fi];
        const std::vector<Source> &src = sources[fi];
        BindingProposal p;
        const NeverReason never = NeverOf(f, src);
        if (never != NeverReason::None || changes[fi]) {
            p.neverBound = true;
            p.never = never != NeverReason::None ? never : NeverReason::AccountChange;
            p.why = NeverText(p.never);
            proposals.push_back(std::move(p));
            continue;
        }
        if (remembered) {
            if (const RememberedBinding *r = remembered->Find(f)) {
                if (r->attribute.empty()) {
                    p.remembered = true;
                    p.why = "you cleared the binding of a field " + Quoted(r->Shown()) + " before";
                    proposals.push_back(std::move(p));
                    continue;
                }
                const int k = FindAttribute(attrs, r->attribute);
                if (k >= 0) {
                    p.attribute = k;
                    p.confidence = 1.0;
                    p.remembered = true;
                    p.why = "you bound a field " + Quoted(r->Shown()) + " to it before";
                    proposals.push_back(std::move(p));
                    continue;
                }
            }
        }
        const TypeHint hint = HintOf(f);
        double best = 0, second = 0;
        const Source *bestSource = nullptr;
        for (std::size_t i = 0; i < attrs.size(); ++i) {
            const Source *why = nullptr;
            const double c = Confidence(f, src, hint, attrs[i], &why);
            if (c > best) {
                second = best;
                best = c;
                p.attribute = static_cast<int>(i);
                bestSource = why;
            } else if (c > second) {
                second = c;
            }
        }
        // Two attributes that fit nearly as well: the choice is the user's.
        const double margin = best - second;
        p.confidence = margin < 0.1 ? best - (0.1 - margin) * 1.5 : best;
        if (margin < 0.02)
            p.confidence = std::min(p.confidence, kApplyThreshold - 0.05);
        if (p.confidence <= 0) {
            p = {};
        } else if (bestSource) {
            p.why = std::string(WhereText(bestSource->kind)) + " " + Quoted(bestSource->text);
            // The next source that says the same, for a fuller reason.
            for (const Source &s : src) {
                if (&s == bestSource || Match(s, attrs[static_cast<std::size_t>(p.attribute)]) <= 0)
                    continue;
                p.why += std::string(" and ") + WhereText(s.kind) + " " + Quoted(s.text);
                break;
            }
        } else if (hint.meaning != Meaning::None) {
            p.why = "the field's type";
        }
        proposals.push_back(std::move(p));
    }
    // A value goes into one field of a form; only an e-mail address and a password are
    // typed twice (the second time to confirm them). Another field that fits the same
    // attribute ("Address line 2", "Other phone") is offered to the user instead.
    for (std::size_t i = 0; i < proposals.size(); ++i) {
        const BindingProposal &p = proposals[i];
        if (!p.Applied())
            continue;
        const Meaning m = attrs[static_cast<std::size_t>(p.attribute)].meaning;
        if (m == Meaning::Email || m == Meaning::Password)
            continue;
        for (std::size_t j = i + 1; j < proposals.size(); ++j) {
            BindingProposal &other = proposals[j];
            if (other.attribute != p.attribute || !other.Applied())
                continue;
            // What the user bound before wins over a guess.
            const bool otherWins = other.remembered != proposals[i].remembered
                                       ? other.remembered
                                       : other.confidence > p.confidence;
            BindingProposal &loser = otherWins ? proposals[i] : other;
            loser.confidence = std::min(loser.confidence, kApplyThreshold - 0.05);
            loser.remembered = false;
            if (&loser == &proposals[i])
                break;
        }
    }
    return proposals;
}

bool NeverBound(const FieldFacts &field) {
    return NeverOf(field, SourcesOf(field, field.name)) != NeverReason::None;
}

bool IsValidationCode(const FieldFacts &field) {
    return NeverOf(field, SourcesOf(field, field.name)) == NeverReason::Image;
}

bool IsTrap(const FieldFacts &field) {
    return !NeverBoundKind(field.kind, field.type) && TrapOf(field);
}

bool IsPersonQuestion(const FieldFacts &field) {
    return NeverOf(field, SourcesOf(field, field.name)) == NeverReason::Question;
}

std::string ProposalTip(const BindingProposal &p, const std::string &attribute) {
    if (p.neverBound)
        return p.why.empty() ? std::string() : "Never bound: " + p.why;
    if (p.attribute < 0)
        return p.remembered ? "Not bound: " + p.why : std::string();
    std::string tip = p.Applied() ? "Sure: " + attribute
                                  : "Unsure (" + Percent(p.confidence) + "): " + attribute + "?";
    if (!p.why.empty())
        tip += ", by " + p.why;
    return tip;
}
