#pragma once

#include <string>
#include <string_view>
#include <vector>

// The common meanings of form fields, and which one a text's English words express (see
// fieldwords.h for how the words of other languages become English).

enum class Meaning : unsigned char {
    None,
    Email,
    Password,
    UserName,
    Title,
    Description,
    Summary,
    Price,
    Phone,
    Fax,
    Url,
    Name,
    FirstName,
    LastName,
    Company,
    Position,  // a person's job title
    Address,
    City,
    Zip,
    State,
    Country,
    Location,
    Date,
    Salary,
    Category,
    Keywords,
    Image,
    Birthday,
    Gender,
    Condition,  // new, used, as good as new
    Make,       // of a vehicle or a machine: its maker's brand
    Model,
    Year,     // a vehicle's year of make or first registration
    Mileage,  // how far a vehicle has gone
    Rating,   // a score given, stars
    // Fields that are never filled from a templet.
    Captcha,   // the characters of a validation image
    Question,  // a question that proves the sender a person ("What is 3 + 4?")
    Search,
};

// The meaning that the words (of MeaningWords) express, None when they express none. Words
// are matched to the table's words and phrases, the longest first; where several meanings
// occur, the last one wins, as the last word of an English name says what it is ("ad
// title", "contact e-mail"), except over a general last word: "company name" is a company,
// "e-mail address" an e-mail.
Meaning MeaningOf(const std::vector<std::string> &words);

// Words that make a field of a meaning another thing of its kind: a video's or a social
// page's address is no website, a shipping charge no price.
bool IsOtherKindWord(std::string_view word);

// Whether the words end in a phrase of no meaning ("house number", "cross street"): the
// field names a thing of its own, whatever its words share with an attribute's.
bool EndsInPhraseOfNoMeaning(const std::vector<std::string> &words);

// Whether the table knows the word.
bool IsMeaningWord(std::string_view word);

// Whether a phrase of the table starts before words[at] and goes on past it.
bool PhraseSpans(const std::vector<std::string> &words, std::size_t at);

// Meanings whose values are short (an e-mail address, a price, a rating), which no one
// types into a text area.
bool IsShortValue(Meaning m);

// Meanings whose values are free text, which no list of options holds (an e-mail address,
// a title, a price); a select or a radio group is never bound to them.
bool IsFreeText(Meaning m);

// The meaning's name, for messages and tests.
std::string_view MeaningName(Meaning m);
