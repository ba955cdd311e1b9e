#pragma once

#include <string>
#include <string_view>
#include <vector>

// The common meanings of form fields, in English, and which one a text's words express.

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
    // Fields that are never filled from a templet.
    Captcha,
    Search,
};

// The meaning that the words (of MeaningWords) express, None when they express none. Words
// are matched to the table's words and phrases, the longest first; where several meanings
// occur, the last one wins, as the last word of an English name says what it is ("ad
// title", "contact e-mail"), except over a general last word: "company name" is a company,
// "e-mail address" an e-mail.
Meaning MeaningOf(const std::vector<std::string> &words);

// Whether the table knows the word.
bool IsMeaningWord(std::string_view word);

// Words run together in an identifier ("emailconfirm", "sitetitle") split in two where both
// halves are known words; filler halves ("youremail") are dropped.
std::vector<std::string> SplitCompounds(const std::vector<std::string> &words);

// The meaning's name, for messages and tests.
std::string_view MeaningName(Meaning m);
