#pragma once

#include <chrono>
#include <ctime>
#include <optional>
#include <random>
#include <string_view>

// How long a website asks to be left alone: the Retry-After header of a 429 or 503 answer,
// either seconds ("120") or an HTTP date ("Wed, 21 Oct 2015 07:28:00 GMT"), read against
// now. A date in the past is no wait at all; anything else that can not be read is nothing.
// A wait longer than a day is taken as a day.
std::optional<std::chrono::seconds> ParseRetryAfter(std::string_view value, std::time_t now);

// A wait before a try again with full jitter: any time from 0 to the capped delay, so that
// many clients that failed together do not come back together.
std::chrono::milliseconds JitteredDelay(std::chrono::milliseconds cap, std::mt19937_64 &random);

// The capped delay of a try again: first doubled at each further try (try counted from 0),
// never above longest.
std::chrono::milliseconds BackoffCap(std::chrono::milliseconds first,
                                     std::chrono::milliseconds longest, int attempt);
