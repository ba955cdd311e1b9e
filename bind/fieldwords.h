#pragma once

#include <string>
#include <string_view>
#include <vector>

// The words of what a page says about a field, normalised so that different spellings of one
// meaning meet: "post_title", "Title:", "postTitle", "Ad title", "Titre de l'annonce" and
// "Anzeigentitel" all hold "title". Words of other languages become their English words.

// How a text is written: a field's name or id is a programmer's identifier (prefixes of
// frameworks and of control types are dropped), the others are text for people.
enum class TextKind { Identifier, Prose };

// A text read into words.
struct ParsedText {
    // The English words of what the text names, its head last ("title of the site" gives
    // "site title"); of a text that offers alternatives ("Username or e-mail"), those of the
    // first one, or of a user name over an e-mail address.
    std::vector<std::string> words;
    // The words of the other alternative; empty when the text offers none.
    std::vector<std::string> alternative;
};

// The words of a text in lower case and without accents: split at every character that is
// neither a letter nor a digit, between a lower-case and an upper-case letter, and between
// letters and digits; numbers and filler words dropped; compounds of known words split
// ("telefonnummer"); plurals made singular; words of the other languages made English.
ParsedText ParseText(std::string_view text, TextKind kind);

// ParseText(text, kind).words.
std::vector<std::string> MeaningWords(std::string_view text, TextKind kind);

// The words of a text as written: split, without accents, made lower case and singular as
// ParseText does, with nothing dropped or translated.
std::vector<std::string> PlainWords(std::string_view text);

// Words that only qualify another field ("confirm", "repeat", "again", "new"): a field
// "Confirm e-mail" means what "E-mail" means.
bool IsQualifierWord(std::string_view word);

// The words without the qualifiers.
std::vector<std::string> CoreWords(const std::vector<std::string> &words);

// The key of a text for comparing what two fields say: its words as written, fillers and
// numbers dropped, joined by blanks ("Ihr Name:" and "ihr  name" give "name").
std::string WordsKey(std::string_view text, TextKind kind);
