#pragma once

#include <cstddef>
#include <string>

// The last answer a website gave in a run, kept as proof of what it did with the data.
struct SiteAnswer {
    std::string url;  // the address that gave it, after redirects
    int status = 0;   // 0: no answer came, or a browser page's whose status is not known
    std::string contentType;
    std::string page;  // its start, at most kAnswerBytes
    bool cut = false;  // the page was longer
    bool Empty() const { return status == 0 && url.empty() && page.empty(); }
};

// The most of an answer page that is kept.
inline constexpr std::size_t kAnswerBytes = 256 * 1024;
