#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// How long a request may wait: for its connection, between two bytes that move either way
// once it is connected, and for its whole answer; and how slowly an answer may come once it
// has begun. A server that stops answering, or trickles, can never hang a run.
struct HttpLimits {
    std::chrono::milliseconds connect{30000};
    std::chrono::milliseconds stall{60000};
    std::chrono::milliseconds total{120000};  // one try, its redirects included
    // Fewer bytes than this within one window, once bytes move, end the request as too slow.
    std::size_t lowSpeedBytes = 1024;
    std::chrono::milliseconds lowSpeedWindow{30000};
};

// Transient failures tried again: a failed connection, or a 429, 502, 503 or 504 answer. A
// POST is tried again only when its request surely never went out (the connection failed),
// or once after a 429 answer (the website refused it before acting on it); never after a
// 503. One delay per try again, none by default (a run applies the user's options): the
// wait before a try is a random time from 0 to its delay (full jitter), and at least what
// the website's Retry-After asks for.
struct RetryPolicy {
    std::vector<std::chrono::milliseconds> delays;
};

// Settings of every request; changed settings apply to the requests started afterwards.
struct NetSettings {
    std::string caFile;  // empty: the system's trusted roots
    // "scheme://[user:password@]host:port" (http, https, socks5, socks5h); empty: the system's
    // proxy variables apply.
    std::string proxy;
    HttpLimits limits;
    RetryPolicy retry;
};

// What every request of the program names itself.
inline constexpr const char *kHttpUserAgent = "Mozilla/3.0 (compatible; Quillmate)";

enum class HttpMethod { Get, Post };

struct HttpRequest {
    static constexpr std::size_t kMaxPageBytes = std::size_t{64} << 20;
    static constexpr std::size_t kMaxImageBytes = std::size_t{16} << 20;

    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::string body;         // POST only
    std::string contentType;  // the request's Content-Type header; "" sends none
    std::string accept = "text/html, */*";
    std::vector<std::string> headers;  // further "Name: value" lines (Referer, Origin)
    bool keepBody = true;              // false: the answer is thrown away as it arrives
    // Without keepBody, how much of the answer's start is kept all the same.
    std::size_t keepStart = 16 * 1024;
    std::size_t maxBytes = kMaxPageBytes;
    bool retry = false;  // try transient failures again by the settings' policy
    // Nothing more goes to the host soon: its connection is closed after the answer instead
    // of being kept open for the next request (a server's resources are freed at once).
    bool closeAfter = false;
};

struct HttpResponse {
    bool ok = false;  // answered, and the final status is 200..299
    int status = 0;   // the final status; 0 when no answer came
    // Why it failed: "HTTP status 404", the transport's reason, "no answer for 60 s", a refused
    // redirect. The tries before the last, when there were any, are said at its end.
    std::string error;
    std::string finalUrl;     // the address that gave the final answer
    std::string contentType;  // the final answer's Content-Type header
    std::string body;         // kept when asked for, else its start (keepStart)
    int tries = 1;
    bool cancelled = false;  // ended by Cancel (Stop!)
    // The request's body went out, wholly or in part, and no answer says what the server did
    // with it (the connection closed, the answer stalled or was stopped): the server may
    // have acted on it. Never set for a request without a body.
    bool inDoubt = false;
    // The 429 and 503 answers met on the way, the last one included: the website asked to
    // be left alone this often.
    int throttled = 0;
    // What the final answer's Retry-After asks for, when it is a 429 or 503 that has one.
    std::optional<std::chrono::seconds> retryAfter;
};

// The text an unanswered request fails with when it was cancelled.
inline constexpr const char *kCancelledText = "Connection closed by the user.";
