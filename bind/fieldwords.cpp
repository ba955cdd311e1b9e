#include "bind/fieldwords.h"

#include <algorithm>

#include "bind/fieldmeaning.h"
#include "bind/lexicon.h"
#include "extract/ascii.h"

namespace {

// The ASCII letters of the Latin letters U+00C0 to U+017F ("" for the two signs among them).
constexpr const char *kFolded[] = {
    "a", "a", "a",  "a",  "a", "a", "ae", "c",  "e",  "e", "e", "e", "i",  "i",  "i", "i", "d", "n",
    "o", "o", "o",  "o",  "o", "",  "o",  "u",  "u",  "u", "u", "y", "th", "ss", "a", "a", "a", "a",
    "a", "a", "ae", "c",  "e", "e", "e",  "e",  "i",  "i", "i", "i", "d",  "n",  "o", "o", "o", "o",
    "o", "",  "o",  "u",  "u", "u", "u",  "y",  "th", "y", "a", "a", "a",  "a",  "a", "a", "c", "c",
    "c", "c", "c",  "c",  "c", "c", "d",  "d",  "d",  "d", "e", "e", "e",  "e",  "e", "e", "e", "e",
    "e", "e", "g",  "g",  "g", "g", "g",  "g",  "g",  "g", "h", "h", "h",  "h",  "i", "i", "i", "i",
    "i", "i", "i",  "i",  "i", "i", "ij", "ij", "j",  "j", "k", "k", "k",  "l",  "l", "l", "l", "l",
    "l", "l", "l",  "l",  "l", "n", "n",  "n",  "n",  "n", "n", "n", "n",  "n",  "o", "o", "o", "o",
    "o", "o", "oe", "oe", "r", "r", "r",  "r",  "r",  "r", "s", "s", "s",  "s",  "s", "s", "s", "s",
    "t", "t", "t",  "t",  "t", "t", "u",  "u",  "u",  "u", "u", "u", "u",  "u",  "u", "u", "u", "u",
    "w", "w", "y",  "y",  "y", "z", "z",  "z",  "z",  "z", "z", "s",
};
static_assert(std::size(kFolded) == 0x180 - 0xC0);

// The character at text[i] in UTF-8: its code point and length; a byte that starts no
// character of UTF-8 is read as one letter of its own (the page's own encoding).
struct CodePoint {
    unsigned cp = 0;
    std::size_t length = 1;
    bool valid = false;
};

CodePoint At(std::string_view text, std::size_t i) {
    const auto b = static_cast<unsigned char>(text[i]);
    CodePoint c;
    if (b < 0x80)
        return {b, 1, true};
    std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    if (n == 0 || i + n > text.size())
        return c;
    unsigned cp = b & (0xFF >> (n + 1));
    for (std::size_t k = 1; k < n; ++k) {
        const auto cont = static_cast<unsigned char>(text[i + k]);
        if ((cont & 0xC0) != 0x80)
            return c;
        cp = (cp << 6) | (cont & 0x3F);
    }
    return {cp, n, true};
}

enum class CharClass { Upper, Lower, Digit, Letter, Other };

// Letters of other scripts stay inside their words as they are; punctuation, symbols and
// spaces of any script end a word.
CharClass ClassOf(const CodePoint &c) {
    if (!c.valid)
        return CharClass::Letter;
    const unsigned cp = c.cp;
    if (cp < 0x80) {
        const char a = static_cast<char>(cp);
        return IsAsciiUpper(a)   ? CharClass::Upper
               : IsAsciiLower(a) ? CharClass::Lower
               : IsAsciiDigit(a) ? CharClass::Digit
                                 : CharClass::Other;
    }
    if (cp >= 0xC0 && cp < 0x180 && cp != 0xD7 && cp != 0xF7)
        return cp < 0xDF ? CharClass::Upper : CharClass::Lower;
    if ((cp >= 0x180 && cp < 0x2000) || cp >= 0x3000)
        return CharClass::Letter;
    return CharClass::Other;  // U+0080 to U+00BF and U+2000 to U+2FFF: signs and spaces
}

bool IsNumber(const std::string &w) {
    return std::all_of(w.begin(), w.end(), IsAsciiDigit);
}

// The words of a text, lower case and without accents. A slash between words offers
// alternatives ("Town / City", "email/URL"): it reads as "or".
std::vector<std::string> Split(std::string_view text, bool slashIsOr) {
    std::vector<std::string> words;
    std::string word;
    CharClass prev = CharClass::Other;
    auto flush = [&] {
        if (!word.empty())
            words.push_back(std::move(word));
        word.clear();
    };
    for (std::size_t i = 0; i < text.size();) {
        const CodePoint c = At(text, i);
        const CharClass k = ClassOf(c);
        if (k == CharClass::Other) {
            flush();
            if (text[i] == '/' && slashIsOr && !words.empty() && words.back() != "or")
                words.push_back("or");
            prev = k;
            i += c.length;
            continue;
        }
        if (!word.empty()) {
            CharClass next = CharClass::Other;
            if (i + c.length < text.size())
                next = ClassOf(At(text, i + c.length));
            if ((prev == CharClass::Lower && k == CharClass::Upper) ||
                (prev == CharClass::Upper && k == CharClass::Upper && next == CharClass::Lower) ||
                ((prev == CharClass::Digit) != (k == CharClass::Digit)))
                flush();
        }
        if (c.valid && c.cp >= 0xC0 && c.cp < 0x180)
            word += kFolded[c.cp - 0xC0];
        else if (c.length == 1 && k == CharClass::Upper)
            word += static_cast<char>(text[i] - 'A' + 'a');
        else
            word.append(text.substr(i, c.length));
        prev = k;
        i += c.length;
    }
    flush();
    return words;
}

bool EndsWith(const std::string &s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Plurals to singular, for the regular English endings; words that end in a double s or
// in "us" or "is" keep their s ("address", "status", "this").
std::string Singular(std::string w) {
    if (w.size() > 4 && EndsWith(w, "sses"))
        w.resize(w.size() - 2);
    else if (w.size() > 4 && EndsWith(w, "ies"))
        w.replace(w.size() - 3, 3, "y");
    else if (w.size() > 3 && EndsWith(w, "s") && !EndsWith(w, "ss") && !EndsWith(w, "us") &&
             !EndsWith(w, "is"))
        w.pop_back();
    return w;
}

bool OneOf(std::string_view word, std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// Prefixes that frameworks and control types put before an identifier's words
// ("txtTitle", "ddlCategory", "id_title").
bool IsIdentifierPrefix(std::string_view w) {
    return OneOf(w, {"txt", "tb",  "tbx", "ddl",  "cbo", "cmb",  "chk",   "cb",   "fld",
                     "inp", "edt", "sel", "lst",  "rb",  "rdo",  "ta",    "str",  "frm",
                     "id",  "f",   "ctl", "ctrl", "ui",  "form", "input", "field"});
}

// A known word that may be part of a compound: prepositions stand alone ("tagsuber" is no
// "tag" about anything).
bool CompoundPart(std::string_view w) {
    return IsKnownWord(w) && !StandsAlone(w);
}

// A word known as written, or as the singular of a known word; filler words ("les", "your")
// make no part of a compound's end.
bool Known(const std::string &w) {
    if (IsFillerWord(w))
        return false;
    return CompoundPart(w) || (w.size() > 3 && CompoundPart(Singular(w)));
}

std::string KnownForm(std::string w) {
    return IsKnownWord(w) ? w : Singular(std::move(w));
}

// The end of a compound's first part: "s", "n", "en" or "es" join German and Dutch words
// ("sicherheitscode", "bedrijfsnaam").
bool KnownHead(std::string_view head, std::string &known) {
    if (head.size() < 3)
        return false;
    if (CompoundPart(head)) {
        known = head;
        return true;
    }
    for (std::string_view link : {"s", "n", "en", "es", "e"}) {
        if (head.size() > link.size() + 2 && head.substr(head.size() - link.size()) == link &&
            CompoundPart(head.substr(0, head.size() - link.size()))) {
            known = head.substr(0, head.size() - link.size());
            return true;
        }
    }
    return false;
}

// A word written together of known words, split into them: two parts, or three where the
// second splits again; nothing when it is no such compound.
bool SplitCompound(const std::string &w, std::vector<std::string> &parts, int depth = 0) {
    if (w.size() < 6 || w.size() > 28)
        return false;
    std::string head;
    for (std::size_t cut = 3; cut + 3 <= w.size(); ++cut) {
        const std::string tail = w.substr(cut);
        if (Known(tail) && KnownHead(std::string_view(w).substr(0, cut), head)) {
            parts.push_back(head);
            parts.push_back(KnownForm(tail));
            return true;
        }
    }
    if (depth > 0 || w.size() > 20)
        return false;
    for (std::size_t cut = 3; cut + 6 <= w.size(); ++cut) {
        if (!KnownHead(std::string_view(w).substr(0, cut), head))
            continue;
        std::vector<std::string> rest;
        if (SplitCompound(w.substr(cut), rest, depth + 1)) {
            parts.push_back(head);
            parts.insert(parts.end(), rest.begin(), rest.end());
            return true;
        }
    }
    return false;
}

// A word that says something, of the lexicon or the meanings' table: no filler, no mere
// part of compounds.
bool Meaningful(const std::string &w) {
    return IsKnownWord(w) && !IsFillerWord(w) && (TranslatesAlone(w) || IsMeaningWord(w));
}

// The known word an unknown one is an inflection of: German and Dutch plurals and cases
// ("stichworte", "kategorien"), Romance plurals ("descripciones", "prezzi"), Polish cases
// ("kontaktowe", "zapytania"); "" when none is. Only endings are taken off or changed,
// and the word left must be a long one (six letters), so that short words never meet by
// chance.
std::string InflectionOf(const std::string &w) {
    static constexpr std::pair<std::string_view, std::string_view> kEndings[] = {
        {"en", ""},  {"n", ""},     {"e", ""},  {"es", ""}, {"s", ""},   {"i", "o"}, {"i", "e"},
        {"e", "a"},  {"oes", "ao"}, {"u", ""},  {"y", ""},  {"y", "a"},  {"a", "o"}, {"a", "e"},
        {"ie", "a"}, {"i", "a"},    {"ow", ""}, {"em", ""}, {"ami", ""}, {"ach", ""}};
    for (const auto &[ending, base] : kEndings) {
        if (w.size() < ending.size() + 4 ||
            w.compare(w.size() - ending.size(), ending.size(), ending) != 0)
            continue;
        std::string stem = w.substr(0, w.size() - ending.size());
        stem += base;
        if (stem.size() >= 6 && Meaningful(stem))
            return stem;
    }
    return {};
}

// German words written without their umlauts' dots in identifiers ("verguetung",
// "ueberschrift"): "ae", "oe" and "ue" read as the folded letters; "" when the word has none.
std::string WithoutUmlautSpelling(const std::string &w) {
    std::string out;
    bool changed = false;
    for (std::size_t i = 0; i < w.size(); ++i) {
        out += w[i];
        if (i + 1 < w.size() && w[i + 1] == 'e' && (w[i] == 'a' || w[i] == 'o' || w[i] == 'u')) {
            ++i;
            changed = true;
        }
    }
    return changed ? out : std::string();
}

// One alternative of a text: its words, and where the part it belongs to starts (the words
// after "de" in "titre de l'annonce"); npos when nothing follows a head.
struct Alternative {
    std::vector<std::string> words;
    std::size_t tail = std::string::npos;
};

// Known words as they are, compounds split, plurals singular, then the English words.
Alternative Canonical(const Alternative &raw) {
    std::vector<std::string> known;
    std::size_t tail = std::string::npos;
    for (std::size_t i = 0; i < raw.words.size(); ++i) {
        if (i == raw.tail)
            tail = known.size();
        const std::string &w = raw.words[i];
        // French "nombre de" before a plural counts ("Nombre de chambres"); Spanish "nombre
        // de" names ("Nombre de la empresa").
        if (w == "nombre" && i + 1 == raw.tail && i + 1 < raw.words.size() &&
            raw.words[i + 1].size() > 3 &&
            (raw.words[i + 1].back() == 's' || raw.words[i + 1].back() == 'x')) {
            known.emplace_back("number");
            continue;
        }
        if (IsKnownWord(w)) {
            known.push_back(w);
            continue;
        }
        std::vector<std::string> parts;
        if (SplitCompound(w, parts)) {
            for (std::string &part : parts)
                if (!IsFillerWord(part))  // "youremail"
                    known.push_back(std::move(part));
            continue;
        }
        if (!Known(w)) {
            const std::string folded = WithoutUmlautSpelling(w);
            if (!folded.empty() && IsKnownWord(folded)) {
                known.push_back(folded);
                continue;
            }
            if (!folded.empty() && SplitCompound(folded, parts)) {
                for (std::string &part : parts)
                    if (!IsFillerWord(part))
                        known.push_back(std::move(part));
                continue;
            }
            std::string base = InflectionOf(w);
            if (base.empty() && !folded.empty())
                base = InflectionOf(folded);
            if (!base.empty()) {
                known.push_back(std::move(base));
                continue;
            }
        }
        known.push_back(KnownForm(w));
    }
    Alternative out;
    for (std::size_t i = 0; i < known.size();) {
        if (i == tail && out.tail == std::string::npos)
            out.tail = out.words.size();
        bool genitive = false;
        const std::size_t before = out.words.size();
        std::size_t used = TranslateAt(known, i, out.words, genitive);
        if (used == 0) {
            out.words.push_back(known[i]);
            used = 1;
        }
        // A phrase that takes the joining word in ("mot de passe") is one thing.
        if (tail > i && tail < i + used)
            tail = std::string::npos;
        if (genitive && before > 0 && out.tail == std::string::npos)
            out.tail = before;
        i += used;
    }
    if (out.tail == 0 || out.tail >= out.words.size())
        out.tail = std::string::npos;
    return out;
}

// The words with the head last, as an English compound has it: "title site" of "titre du
// site" is "site title". Words that make one phrase across the join stay as they are
// ("date of birth").
std::vector<std::string> HeadLast(Alternative a) {
    if (a.tail == std::string::npos || PhraseSpans(a.words, a.tail))
        return std::move(a.words);
    std::vector<std::string> words(a.words.begin() + static_cast<std::ptrdiff_t>(a.tail),
                                   a.words.end());
    words.insert(words.end(), a.words.begin(),
                 a.words.begin() + static_cast<std::ptrdiff_t>(a.tail));
    return words;
}

// A compound cut short by a hyphen takes the end of the next compound: "Vor- und Nachname"
// reads "Vorname und Nachname", "Voor- en achternaam" "voornaam en achternaam".
void CompleteTruncated(std::string_view text, std::vector<std::string> &words) {
    std::size_t from = 0, word = 0;
    for (;;) {
        const std::size_t dash = text.find("- ", from);
        if (dash == std::string_view::npos || dash == 0)
            return;
        from = dash + 2;
        const char before = text[dash - 1];
        if (!IsAsciiAlpha(before))
            continue;
        // The word the hyphen ends: the last word split from the text before it.
        const std::vector<std::string> head = Split(text.substr(0, dash), false);
        if (head.empty())
            continue;
        word = head.size() - 1;
        if (word + 2 >= words.size() || words[word] != head.back())
            continue;
        // The next word that is a compound of a known end.
        for (std::size_t k = word + 1; k < words.size() && k <= word + 2; ++k) {
            const std::string &next = words[k];
            for (std::size_t cut = 1; cut + 3 <= next.size(); ++cut) {
                const std::string tail = next.substr(cut);
                if (Known(tail)) {
                    words[word] += tail;
                    k = words.size();
                    break;
                }
            }
        }
    }
}

std::vector<Alternative> RawAlternatives(std::string_view text, TextKind kind) {
    std::vector<Alternative> alternatives(1);
    std::vector<std::string> split = Split(text, kind == TextKind::Prose);
    if (kind == TextKind::Prose)
        CompleteTruncated(text, split);
    // The "e" of "e-mail" is no word of its own ("e" is "and" in Spanish and Italian).
    for (std::size_t i = 0; i + 1 < split.size(); ++i) {
        if (split[i] == "e" && split[i + 1].rfind("mail", 0) == 0) {
            split[i + 1].insert(0, "e");
            split[i].clear();
        }
    }
    for (std::string &w : split) {
        if (w.empty() || IsNumber(w))
            continue;
        Alternative &current = alternatives.back();
        if (w == "or" || (kind == TextKind::Prose && IsAlternativeWord(w))) {
            if (!current.words.empty())
                alternatives.emplace_back();
            continue;
        }
        if (IsConnectorWord(w)) {
            if (kind == TextKind::Prose && !current.words.empty() &&
                current.tail == std::string::npos)
                current.tail = current.words.size();
            continue;
        }
        // The s of a possessive ("Owner's name").
        if (IsFillerWord(w) || (kind == TextKind::Prose && w == "s"))
            continue;
        current.words.push_back(std::move(w));
    }
    if (alternatives.back().words.empty() && alternatives.size() > 1)
        alternatives.pop_back();
    if (kind == TextKind::Identifier) {
        for (Alternative &a : alternatives) {
            while (a.words.size() > 1 && IsIdentifierPrefix(a.words.front()))
                a.words.erase(a.words.begin());
        }
    }
    return alternatives;
}

// Where an example begins in a text for people ("Job title (e.g. Senior Engineer)", "Preis,
// z. B. 20 EUR", "Ville (ex. : Lyon)"): the example names no field. npos when none does.
std::size_t ExampleAt(std::string_view text) {
    // Markers as written in lower case; a blank in a marker stands for any white space.
    static constexpr std::string_view kMarkers[] = {"e.g.",
                                                    "e. g.",
                                                    "eg.",
                                                    "eg:",
                                                    "i.e.",
                                                    "for example",
                                                    "for instance",
                                                    "such as",
                                                    "z.b.",
                                                    "z. b.",
                                                    "zb.",
                                                    "zum beispiel",
                                                    "beispielsweise",
                                                    "ex.",
                                                    "ex:",
                                                    "p.ex.",
                                                    "p. ex.",
                                                    "par exemple",
                                                    "ej.",
                                                    "ej:",
                                                    "p.ej.",
                                                    "p. ej.",
                                                    "por ejemplo",
                                                    "es.",
                                                    "es:",
                                                    "ad es.",
                                                    "ad esempio",
                                                    "per esempio",
                                                    "por exemplo",
                                                    "bijv.",
                                                    "bv.",
                                                    "bijvoorbeeld",
                                                    "np.",
                                                    "np:",
                                                    "na przyk\xc5\x82"
                                                    "ad",
                                                    "bspw."};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0 && (IsAsciiAlpha(text[i - 1]) || IsAsciiDigit(text[i - 1])))
            continue;
        for (std::string_view m : kMarkers) {
            std::size_t t = i, k = 0;
            while (k < m.size() && t < text.size()) {
                if (m[k] == ' ') {
                    if (text[t] != ' ' && text[t] != '\t')
                        break;
                    while (t < text.size() && (text[t] == ' ' || text[t] == '\t'))
                        ++t;
                    ++k;
                    continue;
                }
                if (AsciiLower(text[t]) != m[k])
                    break;
                ++t;
                ++k;
            }
            // A marker of letters ends its word ("example" is no "ex.").
            if (k == m.size() &&
                (IsAsciiAlpha(m.back()) ? t == text.size() || !IsAsciiAlpha(text[t]) : true))
                return i;
        }
    }
    return std::string_view::npos;
}

// The text without its examples: an example ends at the parenthesis that holds it, else at
// the end of the text.
std::string WithoutExamples(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        const std::size_t at = ExampleAt(text);
        if (at == std::string_view::npos) {
            out.append(text);
            break;
        }
        out.append(text.substr(0, at));
        const std::size_t open = out.rfind('('), close = out.rfind(')');
        const bool inside =
            open != std::string::npos && (close == std::string::npos || close < open);
        const std::size_t end = inside ? text.find(')', at) : std::string_view::npos;
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end);
    }
    return out;
}

ParsedText Parse(std::string_view text, TextKind kind);

// The text without what it says in parentheses where that names nothing the meanings' table
// knows: "Your name (as it will appear)", "Telefon (tagsüber)", "Preis (VB möglich)". What
// does name something stays: "Erstzulassung (Jahr)", "Adresse du site (URL)".
std::string WithoutEmptyAsides(std::string_view text) {
    std::string out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t open = text.find('(', from);
        const std::size_t close = open == std::string_view::npos ? open : text.find(')', open);
        if (close == std::string_view::npos) {
            out.append(text.substr(from));
            return out;
        }
        const std::string_view inside = text.substr(open + 1, close - open - 1);
        const std::vector<std::string> words = Parse(inside, TextKind::Prose).words;
        const bool names = std::any_of(words.begin(), words.end(),
                                       [](const std::string &w) { return IsMeaningWord(w); });
        out.append(text.substr(from, names ? close + 1 - from : open - from));
        out += ' ';
        from = close + 1;
    }
}

ParsedText Parse(std::string_view text, TextKind kind) {
    std::string shorn;
    if (kind == TextKind::Prose && ExampleAt(text) != std::string_view::npos) {
        shorn = WithoutExamples(text);
        text = shorn;
    }
    std::string aside;
    if (kind == TextKind::Prose && text.find('(') != std::string_view::npos) {
        aside = WithoutEmptyAsides(text);
        // Where nothing but the parentheses says anything, they stay.
        if (aside.find_first_not_of(" \t*:") != std::string::npos)
            text = aside;
    }
    const std::vector<Alternative> raw = RawAlternatives(text, kind);
    std::vector<std::vector<std::string>> alternatives;
    for (const Alternative &a : raw) {
        std::vector<std::string> words = HeadLast(Canonical(a));
        if (!words.empty())
            alternatives.push_back(std::move(words));
    }
    ParsedText out;
    if (alternatives.empty())
        return out;
    std::size_t chosen = 0;
    // "Username or e-mail": where both would do, the user name is the one asked for.
    if (alternatives.size() > 1 && MeaningOf(alternatives[0]) == Meaning::Email) {
        for (std::size_t i = 1; i < alternatives.size(); ++i)
            if (MeaningOf(alternatives[i]) == Meaning::UserName)
                chosen = i;
    }
    out.words = std::move(alternatives[chosen]);
    if (alternatives.size() > 1)
        out.alternative = std::move(alternatives[chosen == 0 ? 1 : 0]);
    return out;
}

}  // namespace

bool IsQualifierWord(std::string_view w) {
    return OneOf(w, {"confirm", "confirmation", "conf", "repeat", "retype", "again", "verify", "re",
                     "reenter", "new", "current", "old"});
}

// Whether an identifier names only a kind of control and its number ("text-3",
// "textarea_1", "singleselect-2"), as form builders name fields: it says nothing about
// what the field holds.
bool ControlAndNumber(std::string_view text) {
    const std::vector<std::string> words = Split(text, false);
    return words.size() >= 2 &&
           OneOf(words.front(), {"text",  "textarea", "textfield",    "textbox",     "textinput",
                                 "input", "select",   "singleselect", "multiselect", "dropdown",
                                 "combo", "radio",    "radiobutton",  "checkbox",    "check",
                                 "field", "fld",      "element",      "widget",      "control",
                                 "item",  "question", "answer",       "entry",       "string"}) &&
           std::all_of(words.begin() + 1, words.end(), IsNumber);
}

ParsedText ParseText(std::string_view text, TextKind kind) {
    if (kind == TextKind::Prose)
        return Parse(text, kind);
    // Only the last part of a control path names the field ("page$Main$txtTitle",
    // "form:title").
    const std::size_t cut = text.find_last_of("$:");
    if (cut != std::string_view::npos && cut + 1 < text.size())
        text.remove_prefix(cut + 1);
    // In "listing[title]" and "topic[raw]" the last part that says anything is the field;
    // the parts before it name the record it belongs to.
    while (!text.empty()) {
        const std::size_t open = text.find_last_of('[');
        if (open == std::string_view::npos)
            break;
        std::string_view part = text.substr(open + 1);
        if (!part.empty() && part.back() == ']')
            part.remove_suffix(1);
        if (ControlAndNumber(part))
            return {};
        ParsedText parsed = Parse(part, kind);
        if (!parsed.words.empty())
            return parsed;
        text = text.substr(0, open);
    }
    if (ControlAndNumber(text))
        return {};
    return Parse(text, kind);
}

std::vector<std::string> MeaningWords(std::string_view text, TextKind kind) {
    return ParseText(text, kind).words;
}

std::vector<std::string> PlainWords(std::string_view text) {
    std::vector<std::string> words = Split(text, false);
    for (std::string &w : words)
        w = Singular(std::move(w));
    return words;
}

std::vector<std::string> CoreWords(const std::vector<std::string> &words) {
    std::vector<std::string> core;
    for (const std::string &w : words)
        if (!IsQualifierWord(w))
            core.push_back(w);
    return core;
}

std::string WordsKey(std::string_view text, TextKind kind) {
    std::string key;
    for (const std::string &w : Split(text, kind == TextKind::Prose)) {
        if (IsNumber(w) || IsFillerWord(w) || w == "or")
            continue;
        if (!key.empty())
            key += ' ';
        key += w;
    }
    return key;
}
