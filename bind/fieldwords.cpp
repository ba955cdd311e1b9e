#include "bind/fieldwords.h"

#include <algorithm>
#include <array>

#include "extract/ascii.h"

namespace {

// Letters of any script count: a byte outside ASCII is part of a word.
bool IsWordByte(char c) {
    return IsAsciiUpper(c) || IsAsciiLower(c) || IsAsciiDigit(c) ||
           static_cast<unsigned char>(c) >= 0x80;
}

// A slash between words offers alternatives ("Town / City", "email/URL"): it reads as "or".
std::vector<std::string> Split(std::string_view text, bool slashIsOr) {
    std::vector<std::string> words;
    std::string word;
    auto flush = [&] {
        if (!word.empty())
            words.push_back(std::move(word));
        word.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!IsWordByte(c)) {
            flush();
            if (c == '/' && slashIsOr && !words.empty() && words.back() != "or")
                words.push_back("or");
            continue;
        }
        if (!word.empty()) {
            const char prev = text[i - 1];
            const bool next_lower = i + 1 < text.size() && IsAsciiLower(text[i + 1]);
            if ((IsAsciiLower(prev) && IsAsciiUpper(c)) ||
                (IsAsciiUpper(prev) && IsAsciiUpper(c) && next_lower) ||
                (IsAsciiDigit(prev) != IsAsciiDigit(c)))
                flush();
        }
        word += IsAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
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

bool IsNumber(const std::string &w) {
    return std::all_of(w.begin(), w.end(), IsAsciiDigit);
}

bool OneOf(std::string_view word, std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// Words that say nothing about what a field holds.
bool IsFiller(std::string_view w) {
    return OneOf(w, {"the",    "a",      "an",    "your",      "you",      "my",      "our",
                     "their",  "of",     "for",   "to",        "in",       "on",      "at",
                     "and",    "by",     "with",  "from",      "please",   "enter",   "type",
                     "here",   "field",  "input", "required",  "optional", "this",    "will",
                     "be",     "is",     "are",   "not",       "no",       "shown",   "publicly",
                     "public", "never",  "we",    "it",        "eg",       "ex",      "example",
                     "etc",    "max",    "min",   "character", "char",     "chars",   "word",
                     "choose", "select", "pick",  "one",       "only",     "include", "insert",
                     "fill",   "write",  "give",  "provide",   "add",      "what",    "which",
                     "who",    "should", "can",   "may",       "us",       "me",      "i",
                     "if",     "any",    "all",   "that",      "value",    "val",     "full"});
}

// Prefixes that frameworks and control types put before an identifier's words
// ("txtTitle", "ddlCategory", "id_title").
bool IsIdentifierPrefix(std::string_view w) {
    return OneOf(w, {"txt", "tb",  "tbx", "ddl",  "cbo", "cmb",  "chk",   "cb",   "fld",
                     "inp", "edt", "sel", "lst",  "rb",  "rdo",  "ta",    "str",  "frm",
                     "id",  "f",   "ctl", "ctrl", "ui",  "form", "input", "field"});
}

}  // namespace

bool IsQualifierWord(std::string_view w) {
    return OneOf(w, {"confirm", "confirmation", "conf", "repeat", "retype", "again", "verify", "re",
                     "reenter", "new", "current", "old"});
}

namespace {

std::vector<std::string> Words(std::string_view text, TextKind kind) {
    std::vector<std::string> words;
    for (std::string &w : Split(text, kind == TextKind::Prose)) {
        if (IsNumber(w))
            continue;
        w = Singular(std::move(w));
        // The first of alternatives stands for the field.
        if (w == "or" && !words.empty())
            break;
        // The s of a possessive ("Owner's name").
        if (w == "or" || IsFiller(w) || (kind == TextKind::Prose && w == "s"))
            continue;
        words.push_back(std::move(w));
    }
    if (kind == TextKind::Identifier) {
        while (words.size() > 1 && IsIdentifierPrefix(words.front()))
            words.erase(words.begin());
    }
    return words;
}

}  // namespace

std::vector<std::string> MeaningWords(std::string_view text, TextKind kind) {
    if (kind == TextKind::Prose)
        return Words(text, kind);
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
        std::vector<std::string> words = Words(part, kind);
        if (!words.empty())
            return words;
        text = text.substr(0, open);
    }
    return Words(text, kind);
}

std::vector<std::string> PlainWords(std::string_view text) {
    std::vector<std::string> words = Split(text, false);
    for (std::string &w : words)
        w = Singular(std::move(w));
    return words;
}

bool IsFillerWord(std::string_view word) {
    return IsFiller(word);
}

std::vector<std::string> CoreWords(const std::vector<std::string> &words) {
    std::vector<std::string> core;
    for (const std::string &w : words)
        if (!IsQualifierWord(w))
            core.push_back(w);
    return core;
}
