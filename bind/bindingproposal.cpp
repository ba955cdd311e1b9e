#include "bind/bindingproposal.h"

#include <algorithm>

#include "bind/fieldmeaning.h"
#include "bind/fieldwords.h"
#include "extract/formscan.h"

namespace {

// One thing the page says about a field, with how much it is trusted.
struct Source {
    std::vector<std::string> core;
    Meaning meaning = Meaning::None;
    double weight = 0;
    bool prose = false;  // text for people, not an identifier
};

struct Attr {
    std::vector<std::string> core;
    Meaning meaning = Meaning::None;
};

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

std::vector<std::string> WordsOf(const std::string &text, TextKind kind) {
    std::vector<std::string> words = MeaningWords(text, kind);
    return kind == TextKind::Identifier ? SplitCompounds(words) : words;
}

// A placeholder that shows an example address says what the field holds.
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

std::vector<Source> SourcesOf(const FieldFacts &f) {
    std::vector<Source> sources;
    auto add = [&](const std::string &text, TextKind kind, double weight) {
        std::vector<std::string> words = ExampleWords(text);
        if (words.empty())
            words = WordsOf(text, kind);
        if (words.empty())
            return;
        Source s;
        s.meaning = MeaningOf(words);
        s.core = CoreWords(words);
        if (s.core.empty())
            return;
        s.weight = weight;
        s.prose = kind == TextKind::Prose;
        sources.push_back(std::move(s));
    };
    add(f.label, TextKind::Prose, 1.0);
    add(f.ariaLabel, TextKind::Prose, 1.0);
    add(f.name, TextKind::Identifier, 0.9);
    add(f.placeholder, TextKind::Prose, 0.9);
    add(f.title, TextKind::Prose, 0.8);
    // An id mostly repeats the name, or the name with a prefix; it counts only when it says
    // something else.
    const std::vector<std::string> nameCore = CoreWords(WordsOf(f.name, TextKind::Identifier));
    const std::vector<std::string> idCore = CoreWords(WordsOf(f.id, TextKind::Identifier));
    if (!Subset(nameCore, idCore) && !Subset(idCore, nameCore))
        add(f.id, TextKind::Identifier, 0.7);
    return sources;
}

// Words that name what a site calls its entries ("post title" and "ad title" say the same)
// or the person the form asks about ("seller name" and "contact name").
bool IsNeutral(const std::string &w) {
    static const char *const kWords[] = {
        "ad",     "post",       "listing",    "item",     "product", "entry", "contact",
        "e",      "your",       "classified", "offer",    "advert",  "main",  "short",
        "brief",  "seller",     "owner",      "customer", "client",  "buyer", "requester",
        "sender", "advertiser", "applicant",  "reviewer", "poster",  "member"};
    return std::any_of(std::begin(kWords), std::end(kWords), [&](const char *n) { return w == n; });
}

// Whether a has words that b lacks and that name something of their own: neither words of
// the meanings' table ("code" of "zip code") nor the names sites give their entries.
bool HasOwnExtra(const std::vector<std::string> &a, const std::vector<std::string> &b) {
    return std::any_of(a.begin(), a.end(), [&](const std::string &w) {
        return !Contains(b, w) && !IsNeutral(w) && !IsMeaningWord(w);
    });
}

// How well one source names the attribute: 1 the same words, less for words that contain
// the other's or for the same meaning; 0 for none, and for another meaning.
double Match(const Source &s, const Attr &a) {
    if (SameWords(s.core, a.core))
        return 1.0;
    if (s.meaning != Meaning::None && a.meaning != Meaning::None && s.meaning != a.meaning)
        return 0;
    // An attribute that says more than the field ("Reciprocal URL" for "URL") may be
    // another one of its kind.
    const bool attrSaysMore = HasOwnExtra(a.core, s.core);
    const std::size_t ns = s.core.size(), na = a.core.size();
    double m = 0;
    if (Subset(a.core, s.core) && ns - na <= 2)
        m = 0.85;
    else if (Subset(s.core, a.core) && na - ns <= 1)
        m = attrSaysMore ? 0.65 : 0.8;
    if (s.meaning != Meaning::None && s.meaning == a.meaning) {
        // "event name" and "contact name" share a meaning but name different things; so do
        // "pet name" and "name".
        const bool fieldSaysMore = HasOwnExtra(s.core, a.core);
        const bool general = a.meaning == Meaning::Name || a.meaning == Meaning::Address;
        const double same = attrSaysMore               ? (fieldSaysMore ? 0.5 : 0.6)
                            : fieldSaysMore && general ? 0.5
                                                       : 0.85;
        m = std::max(m, same);
    }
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
    return {};
}

// Whether the text a person reads asks for what an image shows: "The characters on the
// image", "Type the letters in the picture". Filler removal drops "characters" (it mostly
// says how long a value may be), so the words are read here as written.
bool AsksForImageCharacters(const FieldFacts &f) {
    for (const std::string *text : {&f.label, &f.placeholder, &f.ariaLabel, &f.title}) {
        bool image = false, characters = false;
        for (const std::string &w : PlainWords(*text)) {
            image = image || w == "image" || w == "picture";
            characters =
                characters || w == "character" || w == "letter" || w == "digit" || w == "code";
        }
        if (image && characters)
            return true;
    }
    return false;
}

bool IsNeverBound(const FieldFacts &f, const std::vector<Source> &sources) {
    if (NeverBoundKind(f.kind, f.type))
        return true;
    if (AsksForImageCharacters(f))
        return true;
    if (f.name == "q" || f.name == "s")
        return true;
    return std::any_of(sources.begin(), sources.end(), [](const Source &s) {
        return s.meaning == Meaning::Captcha || s.meaning == Meaning::Search;
    });
}

// The confidence of one attribute for the field: the support of its sources and type,
// lessened by sources that say the field means something else.
double Confidence(const FieldFacts &f, const std::vector<Source> &sources, const TypeHint &hint,
                  const Attr &a) {
    // Each supporting source is a chance that the attribute is right; sources that mean
    // something else weigh against it, less so when the text a person reads names the
    // attribute exactly.
    double support = 0, against = 0, missed = 1;
    bool exact = false, exactProse = false;
    for (const Source &s : sources) {
        if (Match(s, a) >= 1.0) {
            exact = true;
            exactProse = exactProse || s.prose;
        }
    }
    for (const Source &s : sources) {
        const double m = Match(s, a);
        if (m > 0) {
            support += s.weight * m;
            missed *= 1 - s.weight * m;
        } else if (s.meaning != Meaning::None && s.meaning != a.meaning) {
            against += s.weight * (exactProse && !s.prose ? 0.3 : 1.0);
        }
    }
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
    f.kind = e.flg & 31;
    f.type = e.type;
    return f;
}

std::vector<FieldFacts> FactsOf(const PageForm &form) {
    std::vector<FieldFacts> facts;
    facts.reserve(form.elements.size());
    for (const FormElement &e : form.elements)
        facts.push_back(FactsOf(e));
    return facts;
}

std::vector<BindingProposal> ProposeBindings(const std::vector<FieldFacts> &fields,
                                             const std::vector<std::string> &attributes) {
    std::vector<Attr> attrs;
    attrs.reserve(attributes.size());
    for (const std::string &name : attributes) {
        const std::vector<std::string> words = WordsOf(name, TextKind::Prose);
        attrs.push_back({CoreWords(words), MeaningOf(words)});
    }
    std::vector<BindingProposal> proposals;
    proposals.reserve(fields.size());
    for (const FieldFacts &f : fields) {
        BindingProposal p;
        const std::vector<Source> sources = SourcesOf(f);
        if (IsNeverBound(f, sources)) {
            p.neverBound = true;
            proposals.push_back(p);
            continue;
        }
        const TypeHint hint = HintOf(f);
        double best = 0, second = 0;
        for (std::size_t i = 0; i < attrs.size(); ++i) {
            const double c = Confidence(f, sources, hint, attrs[i]);
            if (c > best) {
                second = best;
                best = c;
                p.attribute = static_cast<int>(i);
            } else if (c > second) {
                second = c;
            }
        }
        // Two attributes that fit nearly as well: the choice is the user's.
        const double margin = best - second;
        p.confidence = margin < 0.1 ? best - (0.1 - margin) * 1.5 : best;
        if (p.confidence <= 0)
            p = {};
        proposals.push_back(p);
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
            BindingProposal &loser = other.confidence > p.confidence ? proposals[i] : other;
            loser.confidence = std::min(loser.confidence, kApplyThreshold - 0.05);
            if (&loser == &proposals[i])
                break;
        }
    }
    return proposals;
}

bool NeverBound(const FieldFacts &field) {
    return IsNeverBound(field, SourcesOf(field));
}

bool IsValidationCode(const FieldFacts &field) {
    if (NeverBoundKind(field.kind, field.type))
        return false;
    if (AsksForImageCharacters(field))
        return true;
    const std::vector<Source> sources = SourcesOf(field);
    return std::any_of(sources.begin(), sources.end(),
                       [](const Source &s) { return s.meaning == Meaning::Captcha; });
}
