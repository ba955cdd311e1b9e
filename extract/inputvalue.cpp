/*
 * Works out, type by type, the value an input starts with. SanitizedValue copies the value
 * attribute, an empty string standing for a missing one, and branches on the type; a value that
 * breaks its type's rules mostly becomes empty, while range and color fall back to a number or to
 * black. The month, date and time readers return the length they accepted, 0 meaning invalid, so
 * that they can be chained, and SanitizedValue then demands that this length covers the whole
 * text.
 */
#include "extract/inputvalue.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "extract/ascii.h"

namespace {

std::string StripNewlines(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (const char c : s)
        if (c != '\n' && c != '\r')
            out.push_back(c);
    return out;
}

std::string Trim(std::string_view s) {
    return std::string(TrimAsciiWhite(s));
}

// Gives nothing for a missing attribute, for text that is not a valid float and for a number too
// large for a double: "1e999" passes the syntax check, but strtod turns it into infinity.
std::optional<double> ParseFloat(const std::string_view *text) {
    if (!text || !IsValidFloat(*text))
        return std::nullopt;
    const double v = std::strtod(std::string(*text).c_str(), nullptr);
    if (!std::isfinite(v))
        return std::nullopt;
    return v == 0 ? 0.0 : v;  // no "-0"
}

// The shortest text that reads back as v, as script engines write numbers.
std::string NumberText(double v) {
    // The shortest form of a finite double needs far fewer than 64 characters, which is why the
    // error code in r is not looked at.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// n digits at s[at..], as a number; -1 when they are not all digits.
long Digits(std::string_view s, std::size_t at, std::size_t n) {
    // Checked before any character is read, so callers may pass a position beyond the end and get
    // -1.
    if (at + n > s.size())
        return -1;
    long v = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (!IsAsciiDigit(s[i]))
            return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

bool IsLeap(long y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
// m must be 1 to 12, as it indexes the table; DateAt calls this only after MonthAt accepted the
// month.
long DaysInMonth(long y, long m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// A year of four or more digits, greater than zero; its length, or 0 when there is none.
std::size_t YearLength(std::string_view s, long &year) {
    std::size_t n = 0;
    year = 0;
    while (n < s.size() && IsAsciiDigit(s[n])) {
        // Only the first nine digits are added up, which keeps year within a 32-bit long; n goes
        // on counting, since the length returned must cover every digit.
        if (n < 9)
            year = year * 10 + (s[n] - '0');
        ++n;
    }
    return n >= 4 && year > 0 ? n : 0;
}

// "YYYY-MM"; the length read, 0 when invalid.
std::size_t MonthAt(std::string_view s, long &year, long &month) {
    const std::size_t y = YearLength(s, year);
    if (!y || s.size() < y + 3 || s[y] != '-')
        return 0;
    month = Digits(s, y + 1, 2);
    return month >= 1 && month <= 12 ? y + 3 : 0;
}

std::size_t DateAt(std::string_view s) {
    long year = 0, month = 0;
    const std::size_t m = MonthAt(s, year, month);
    if (!m || s.size() < m + 3 || s[m] != '-')
        return 0;
    const long day = Digits(s, m + 1, 2);
    return day >= 1 && day <= DaysInMonth(year, month) ? m + 3 : 0;
}

// "HH:MM", "HH:MM:SS" or "HH:MM:SS.f" (1 to 3 digits): its length, 0 when invalid.
std::size_t TimeAt(std::string_view s) {
    // Both numbers are read before the length is known, which Digits allows. The test below looks
    // at s[2] only after s.size() < 5 has been ruled out.
    const long h = Digits(s, 0, 2), m = Digits(s, 3, 2);
    if (h < 0 || h > 23 || s.size() < 5 || s[2] != ':' || m < 0 || m > 59)
        return 0;
    std::size_t n = 5;
    if (s.size() > 5 && s[5] == ':') {
        const long sec = Digits(s, 6, 2);
        if (sec < 0 || sec > 59)
            return 0;
        n = 8;
        if (s.size() > 8 && s[8] == '.') {
            std::size_t f = 9;
            // Stops after three digits. A fourth is left unread, so for "10:20:30.1234" the length
            // is 12 of 13 and the caller turns the value down.
            while (f < s.size() && f < 12 && IsAsciiDigit(s[f]))
                ++f;
            if (f == 9)
                return 0;
            n = f;
        }
    }
    return n;
}

// A time written as short as it goes: seconds left out when zero, the fraction without
// its trailing zeros.
std::string ShortTime(std::string_view t) {
    // Expects a text that TimeAt accepted whole, as the positions are fixed. "12:30:00.500"
    // becomes "12:30:00.5", and "12:30:00.000" loses both fraction and seconds and becomes
    // "12:30".
    std::string out(t.substr(0, 5));
    if (t.size() <= 5)
        return out;
    std::string seconds(t.substr(6, 2));
    std::string fraction = t.size() > 9 ? std::string(t.substr(9)) : std::string();
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (seconds == "00" && fraction.empty())
        return out;
    out += ":" + seconds;
    if (!fraction.empty())
        out += "." + fraction;
    return out;
}

// The number of ISO weeks in a year: 53 when it starts on a Thursday, or on a Wednesday
// in a leap year.
long WeeksInYear(long year) {
    // Day of the week of 1 January (0 Sunday), by Zeller's rule shifted.
    const long y = year - 1;
    // For 2015, y is 2014 and the sum is 1 + 10 + 56 + 84 = 151, which leaves 4, a Thursday: 53
    // weeks. For 2020 the sum is 206, which leaves 3, a Wednesday in a leap year: 53 again.
    const long jan1 = (1 + 5 * (y % 4) + 4 * (y % 100) + 6 * (y % 400)) % 7;
    return jan1 == 4 || (jan1 == 3 && IsLeap(year)) ? 53 : 52;
}

std::string RangeValue(const InputAttrs &a) {
    const double min = ParseFloat(a.min).value_or(0);
    double max = ParseFloat(a.max).value_or(100);
    // A maximum below the minimum is raised to it, so the range shrinks to that one value and the
    // clamping below stays well defined.
    if (max < min)
        max = min;
    const std::optional<double> given = ParseFloat(a.value);
    double v = given ? *given : min + (max - min) / 2;
    v = std::min(std::max(v, min), max);
    // Steps count from the minimum; "any" allows every value.
    double step = 1;
    // A step of 0 turns the snapping off; one that does not parse or is not positive leaves the
    // default of 1.
    if (a.step) {
        if (*a.step == "any" || *a.step == "ANY")
            step = 0;
        else if (const auto s = ParseFloat(a.step); s && *s > 0)
            step = *s;
    }
    if (step > 0) {
        // Rounds to the nearest step, halves upwards. With min 0, max 10 and step 4, a value of 6
        // gives k = 2 and so 8; a value of 10 gives 12, which is beyond max and falls back to 8,
        // the last step inside the range.
        double k = std::floor((v - min) / step + 0.5);
        double snapped = min + k * step;
        if (snapped > max)
            snapped = min + std::floor((max - min) / step) * step;
        v = snapped;
    }
    return NumberText(v == 0 ? 0.0 : v);
}

}  // namespace

bool IsValidFloat(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-')
        ++i;
    const std::size_t intStart = i;
    while (i < s.size() && IsAsciiDigit(s[i]))
        ++i;
    // Digits are needed on at least one side of the point: ".5" passes, while "-" and "" fail.
    bool digits = i > intStart;
    if (i < s.size() && s[i] == '.') {
        ++i;
        const std::size_t fracStart = i;
        while (i < s.size() && IsAsciiDigit(s[i]))
            ++i;
        if (i == fracStart)
            return false;
        digits = true;
    }
    if (!digits)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '-' || s[i] == '+'))
            ++i;
        const std::size_t expStart = i;
        while (i < s.size() && IsAsciiDigit(s[i]))
            ++i;
        if (i == expStart)
            return false;
    }
    // Anything left over, such as a trailing space or a second point, makes the text invalid.
    return i == s.size();
}

std::string SanitizedValue(std::string_view type, const InputAttrs &a) {
    const std::string value = a.value ? std::string(*a.value) : std::string();
    if (type == "hidden")
        return value;
    if (type == "url")
        return Trim(StripNewlines(value));
    if (type == "email") {
        if (!a.multiple)
            return Trim(StripNewlines(value));
        std::string out;
        std::size_t p = 0;
        for (;;) {
            const std::size_t comma = value.find(',', p);
            // At the last address comma is npos; the count is then larger than what is left, and
            // substr stops at the end of the text. " a@b , c@d " becomes "a@b,c@d".
            out += Trim(StripNewlines(std::string_view(value).substr(p, comma - p)));
            if (comma == std::string::npos)
                break;
            out += ',';
            p = comma + 1;
        }
        return out;
    }
    if (type == "number")
        return IsValidFloat(value) ? value : std::string();
    if (type == "range")
        return RangeValue(a);
    if (type == "color") {
        bool ok = value.size() == 7 && value[0] == '#';
        for (std::size_t i = 1; ok && i < 7; ++i)
            ok = IsAsciiDigit(value[i]) || (value[i] >= 'a' && value[i] <= 'f') ||
                 (value[i] >= 'A' && value[i] <= 'F');
        if (!ok)
            return "#000000";
        std::string out = value;
        for (char &c : out)
            if (c >= 'A' && c <= 'F')
                c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    if (type == "date")
        return DateAt(value) == value.size() && !value.empty() ? value : std::string();
    if (type == "month") {
        long y = 0, m = 0;
        return MonthAt(value, y, m) == value.size() && !value.empty() ? value : std::string();
    }
    if (type == "week") {
        long year = 0;
        const std::size_t y = YearLength(value, year);
        // After the year exactly four characters must follow: "-W" and two digits.
        if (!y || value.size() != y + 4 || value[y] != '-' || value[y + 1] != 'W')
            return {};
        const long w = Digits(value, y + 2, 2);
        // "2015-W53" is kept, but "2014-W53" becomes empty because that year has 52 weeks.
        return w >= 1 && w <= WeeksInYear(year) ? value : std::string();
    }
    if (type == "time") {
        const std::size_t t = TimeAt(value);
        return t && t == value.size() ? value : std::string();
    }
    if (type == "datetime-local") {
        const std::size_t d = DateAt(value);
        if (!d || value.size() <= d || (value[d] != 'T' && value[d] != ' '))
            return {};
        const std::string_view time = std::string_view(value).substr(d + 1);
        const std::size_t t = TimeAt(time);
        if (!t || t != time.size())
            return {};
        // A space as separator becomes "T" and the time is shortened: "2024-02-29 10:05:00" gives
        // "2024-02-29T10:05".
        return value.substr(0, d) + "T" + ShortTime(time);
    }
    // Text, search, tel, password, and every unknown type: line breaks removed.
    return StripNewlines(value);
}
