#pragma once

#include <string>

// What a website did with the data, beside the flag of its outcome. The numbers are stored
// (outcomeclass.cls) and never change.
enum class OutcomeClass : int {
    None = 0,  // no outcome yet
    Posted = 1,
    Awaiting = 2,  // awaiting moderation
    FieldError = 3,
    WrongImage = 4,  // wrong image characters
    Duplicate = 5,
    RateLimited = 6,
    Forbidden = 7,  // forbidden or blocked
    LoginFailed = 8,
    Unknown = 9,
};
inline constexpr int kOutcomeClasses = 10;

// "Posted", "Awaiting moderation", "Field error", "Wrong image characters", "Duplicate",
// "Rate-limited", "Forbidden or blocked", "Login failed", "Unknown"; "" for None.
std::string ClassName(OutcomeClass cls);
// The same in a run's summary: "Awaiting", "Wrong image", "Forbidden"; the others as above.
std::string ClassShortName(OutcomeClass cls);
// The name with the field a field error names: "Field error: E-mail".
std::string ClassText(OutcomeClass cls, const std::string &field);
// A stored number read back: None for one that is not a class.
OutcomeClass ClassOfNumber(long long n);
// Whether the class says the website took the data (Posted, Awaiting moderation).
bool ClassTakesTheData(OutcomeClass cls);
