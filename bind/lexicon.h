#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The words of field captions in the languages the program reads (English, German, French,
// Spanish, Italian, Portuguese, Dutch, Polish), written without accents and in lower case as
// the field words are: which words say nothing, which ones join a head to what it belongs to,
// which ones offer alternatives, and what the words of the other languages are in English,
// so that the meanings are read from English words alone.

// Words that say nothing about what a field holds ("your", "please", "ihr", "votre").
bool IsFillerWord(std::string_view word);

// Words that join a head to what it belongs to ("title of the site", "titre du site",
// "naam van de site"): the head stands before them.
bool IsConnectorWord(std::string_view word);

// Words that offer alternatives ("or", "oder", "ou", "lub").
bool IsAlternativeWord(std::string_view word);

// The English words of the foreign phrase that starts at words[at], the longest one known:
// how many words it takes (0 when none starts there). genitive is set for a word that names
// what the words before it belong to (Polish "tytul strony": the title of the site).
std::size_t TranslateAt(const std::vector<std::string> &words, std::size_t at,
                        std::vector<std::string> &english, bool &genitive);

// Whether a word is one of the lexicon's or of the meanings' table: compounds are split into
// known words only ("telefonnummer", "anzeigentitel").
bool IsKnownWord(std::string_view word);

// Whether a word of the lexicon stands alone and is never part of a compound: the
// prepositions that say what a text is about ("uber", "over", "sobre").
bool StandsAlone(std::string_view word);

// Whether the lexicon has an English meaning for the word on its own.
bool TranslatesAlone(std::string_view word);

// Whether the words as written ask that the field be left as it is: a trap for robots
// ("leave this field blank", "nicht ausfüllen", "laisser vide", "should be left unchanged").
bool SaysLeaveAlone(const std::vector<std::string> &plainWords);

// Whether a text asks a sum ("What is 3 + 4?", "wie viel ist drei plus vier"): a question a
// person answers to prove being one.
bool AsksSum(std::string_view text);
