#pragma once

#include <string>
#include <string_view>
#include <vector>

// The words of what a page says about a field, normalised so that different spellings of one
// meaning meet: "post_title", "Title:", "postTitle" and "Ad title" all hold "title".

// How a text is written: a field's name or id is a programmer's identifier (prefixes of
// frameworks and of control types are dropped), the others are text for people.
enum class TextKind { Identifier, Prose };

// The words of a text in lower case: split at every character that is not a letter or a
// digit, between a lower-case and an upper-case letter, and between letters and digits;
// plurals made singular; numbers and filler words ("your", "please", "enter") dropped. A
// text that offers alternatives ("Username or e-mail") keeps its first one. Bytes outside
// ASCII stay inside their words as they are.
std::vector<std::string> MeaningWords(std::string_view text, TextKind kind);

// The words of a text as written: split and made lower case and singular as MeaningWords
// does, with nothing dropped.
std::vector<std::string> PlainWords(std::string_view text);

// Words that say nothing about what a field holds ("your", "please", "enter").
bool IsFillerWord(std::string_view word);

// Words that only qualify another field ("confirm", "repeat", "again", "new"): a field
// "Confirm e-mail" means what "E-mail" means.
bool IsQualifierWord(std::string_view word);

// The words without the qualifiers.
std::vector<std::string> CoreWords(const std::vector<std::string> &words);
