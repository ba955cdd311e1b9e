#include "records/outcomeclasses.h"

std::string ClassName(OutcomeClass cls) {
    switch (cls) {
        case OutcomeClass::Posted:
            return "Posted";
        case OutcomeClass::Awaiting:
            return "Awaiting moderation";
        case OutcomeClass::FieldError:
            return "Field error";
        case OutcomeClass::WrongImage:
            return "Wrong image characters";
        case OutcomeClass::Duplicate:
            return "Duplicate";
        case OutcomeClass::RateLimited:
            return "Rate-limited";
        case OutcomeClass::Forbidden:
            return "Forbidden or blocked";
        case OutcomeClass::LoginFailed:
            return "Login failed";
        case OutcomeClass::Unknown:
            return "Unknown";
        case OutcomeClass::None:
            break;
    }
    return {};
}

std::string ClassShortName(OutcomeClass cls) {
    switch (cls) {
        case OutcomeClass::Awaiting:
            return "Awaiting";
        case OutcomeClass::WrongImage:
            return "Wrong image";
        case OutcomeClass::Forbidden:
            return "Forbidden";
        default:
            return ClassName(cls);
    }
}

std::string ClassText(OutcomeClass cls, const std::string &field) {
    if (cls == OutcomeClass::FieldError && !field.empty())
        return ClassName(cls) + ": " + field;
    return ClassName(cls);
}

OutcomeClass ClassOfNumber(long long n) {
    if (n <= 0 || n >= kOutcomeClasses)
        return OutcomeClass::None;
    return static_cast<OutcomeClass>(n);
}

bool ClassTakesTheData(OutcomeClass cls) {
    return cls == OutcomeClass::Posted || cls == OutcomeClass::Awaiting;
}
