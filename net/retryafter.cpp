#include "net/retryafter.h"

#include <curl/curl.h>

#include <algorithm>
#include <string>

namespace {
constexpr std::chrono::seconds kLongestWait{24 * 3600};

bool Blank(char c) {
    return c == ' ' || c == '\t';
}
}  // namespace

std::optional<std::chrono::seconds> ParseRetryAfter(std::string_view value, std::time_t now) {
    while (!value.empty() && Blank(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && Blank(value.back()))
        value.remove_suffix(1);
    if (value.empty())
        return std::nullopt;
    if (std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // More digits than a day has seconds: a day.
        if (value.size() > 6)
            return kLongestWait;
        long long seconds = 0;
        for (char c : value)
            seconds = seconds * 10 + (c - '0');
        return std::min(std::chrono::seconds(seconds), kLongestWait);
    }
    const std::string text(value);
    const std::time_t at = curl_getdate(text.c_str(), &now);
    if (at == -1)
        return std::nullopt;
    if (at <= now)
        return std::chrono::seconds(0);
    return std::min(std::chrono::seconds(at - now), kLongestWait);
}

std::chrono::milliseconds JitteredDelay(std::chrono::milliseconds cap, std::mt19937_64 &random) {
    if (cap.count() <= 0)
        return std::chrono::milliseconds(0);
    std::uniform_int_distribution<long long> pick(0, cap.count());
    return std::chrono::milliseconds(pick(random));
}

std::chrono::milliseconds BackoffCap(std::chrono::milliseconds first,
                                     std::chrono::milliseconds longest, int attempt) {
    if (longest < first)
        longest = first;
    auto delay = first;
    for (int i = 0; i < attempt && delay < longest; ++i)
        delay *= 2;
    return std::min(delay, longest);
}
