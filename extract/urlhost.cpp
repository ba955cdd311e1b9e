/*
 * Turns the host text of an address into one normal spelling, or refuses it. ParseHost picks the
 * route: bracketed text goes to ParseIpv6, the host of a scheme that isn't special just has its
 * characters checked and escaped, and the rest is percent-decoded, checked as UTF-8 and then
 * lowered or put in Punycode label by label. The forbidden characters and the test for a number
 * come after that, because decoding can bring either to light. The helpers share no state, and a
 * failure travels up as nullopt.
 */
#include "extract/urlhost.h"

#include <array>
#include <cstdint>
#include <vector>

#include "extract/ascii.h"
#include "extract/charset.h"

namespace {

// A "%" without two hex digits after it is copied as it is. Decoding runs once: "%2541" gives
// "%41", not "A".
std::string PercentDecode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2])));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// Control characters and bytes past ASCII as "%XX".
std::string PercentEncodeControls(std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        // A "%" passes unchanged, so an escape already in the text isn't escaped twice.
        if (c < 0x20 || c > 0x7E) {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

// The next code point of UTF-8 text (well-formed: the page was decoded), advancing i.
std::uint32_t NextCp(std::string_view s, std::size_t &i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The first byte tells the length. For C3 BC it is 2: 0xC3 & 0x1F is 3, and 3 << 6 | 0x3C
    // gives U+00FC.
    int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    std::uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    ++i;
    for (int k = 1; k < len && i < s.size(); ++k, ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return cp;
}

// One label in Punycode (RFC 3492), without its "xn--".
std::string Punycode(std::string_view label) {
    // ASCII characters go first, then "-", then a number for each other character, in rising code
    // point order, that tells where it is inserted. The label b, U+00FC, c, h, e, r gives
    // "bcher-kva".
    std::vector<std::uint32_t> cps;
    for (std::size_t i = 0; i < label.size();)
        cps.push_back(NextCp(label, i));
    constexpr std::uint32_t base = 36, tmin = 1, tmax = 26, skew = 38, damp = 700;
    auto digit = [](std::uint32_t d) { return static_cast<char>(d < 26 ? 'a' + d : '0' + d - 26); };
    // Finds the bias for the next number from the size of this one. The first delta is cut down
    // much more, as it also spans the jump up from 128.
    auto adapt = [&](std::uint32_t delta, std::uint32_t numPoints, bool first) {
        delta = first ? delta / damp : delta / 2;
        delta += delta / numPoints;
        std::uint32_t k = 0;
        while (delta > ((base - tmin) * tmax) / 2) {
            delta /= base - tmin;
            k += base;
        }
        return k + (base - tmin + 1) * delta / (delta + skew);
    };
    std::string out;
    for (std::uint32_t c : cps)
        if (c < 0x80)
            out.push_back(static_cast<char>(c));
    // b stays the count of ASCII characters; h counts the code points placed so far, and the loop
    // ends when it reaches cps.size().
    const std::uint32_t b = static_cast<std::uint32_t>(out.size());
    std::uint32_t h = b;
    if (b > 0)
        out.push_back('-');
    std::uint32_t n = 128, delta = 0, bias = 72;
    while (h < cps.size()) {
        std::uint32_t m = UINT32_MAX;
        for (std::uint32_t c : cps)
            if (c >= n && c < m)
                m = c;
        // Each code point value skipped counts once for every possible position, h + 1 of them. In
        // the example that is (252 - 128) * 6 = 744, and the "b" before the insertion adds one.
        delta += (m - n) * (h + 1);
        n = m;
        for (std::uint32_t c : cps) {
            if (c < n)
                ++delta;
            if (c == n) {
                std::uint32_t q = delta;
                // Writes delta lowest digit first; a digit below its threshold t ends the number.
                // 745 with thresholds 1, 1 and 26 gives 10, 21 and 0, which is "kva".
                for (std::uint32_t k = base;; k += base) {
                    const std::uint32_t t = k <= bias ? tmin : k >= bias + tmax ? tmax : k - bias;
                    if (q < t)
                        break;
                    out.push_back(digit(t + (q - t) % (base - t)));
                    q = (q - t) / (base - t);
                }
                out.push_back(digit(q));
                bias = adapt(delta, h + 1, h == b);
                delta = 0;
                ++h;
            }
        }
        ++delta;
        ++n;
    }
    return out;
}

// The IPv4 address a host that ends in a number names; nullopt when it is no valid one.
std::optional<std::string> ParseIpv4(std::string_view host) {
    std::vector<std::string_view> parts;
    for (std::size_t p = 0;;) {
        const std::size_t dot = host.find('.', p);
        parts.push_back(host.substr(p, dot - p));
        if (dot == std::string_view::npos)
            break;
        p = dot + 1;
    }
    // One dot at the end is allowed. The size check leaves an empty host in place, to be refused
    // below as an empty part.
    if (parts.back().empty() && parts.size() > 1)
        parts.pop_back();
    if (parts.size() > 4)
        return std::nullopt;
    std::vector<std::uint64_t> numbers;
    for (std::string_view part : parts) {
        if (part.empty())
            return std::nullopt;
        int radix = 10;
        if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
            radix = 16;
            part.remove_prefix(2);
        } else if (part.size() >= 2 && part[0] == '0') {
            radix = 8;
            part.remove_prefix(1);
        }
        std::uint64_t v = 0;
        for (const char c : part) {
            const int d = HexValue(c);
            // HexValue also accepts a to f, so the radix check is what refuses "08" and "1a".
            if (d < 0 || d >= radix)
                return std::nullopt;
            v = v * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(d);
            // Holding the value just past 32 bits keeps a long run of digits from wrapping round
            // to a small number that would pass.
            if (v > 0xFFFFFFFFULL)
                v = 0x100000000ULL;  // too big whatever follows
        }
        numbers.push_back(v);
    }
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
        if (numbers[i] > 255)
            return std::nullopt;
    // With n parts the last may fill 5 - n bytes: the limit is 1 << 24 for two parts and 256 for
    // four.
    if (numbers.back() >= (1ULL << (8 * (5 - numbers.size()))))
        return std::nullopt;
    std::uint64_t ipv4 = numbers.back();
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
        ipv4 += numbers[i] << (8 * (3 - i));
    std::string out;
    for (int k = 3; k >= 0; --k) {
        out += std::to_string((ipv4 >> (8 * k)) & 255);
        if (k)
            out += '.';
    }
    return out;
}

// Judges by the last label alone. "example.1" counts as a number, so ParseIpv4 refuses it instead
// of letting it pass as a name.
bool EndsInNumber(std::string_view host) {
    if (!host.empty() && host.back() == '.')
        host.remove_suffix(1);
    const std::size_t dot = host.rfind('.');
    const std::string_view last = dot == std::string_view::npos ? host : host.substr(dot + 1);
    if (last.empty())
        return false;
    bool digits = true;
    for (const char c : last)
        digits = digits && IsAsciiDigit(c);
    if (digits)
        return true;
    if (last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X')) {
        for (const char c : last.substr(2))
            if (HexValue(c) < 0)
                return false;
        return true;
    }
    return false;
}

// "[...]": the IPv6 address in its shortest form; nullopt when it is none.
std::optional<std::string> ParseIpv6(std::string_view s) {
    // s comes without its brackets. piece is the next of the eight slots to fill, compress the
    // slot that follows "::".
    std::array<std::uint16_t, 8> a{};
    std::size_t piece = 0, i = 0;
    std::optional<std::size_t> compress;
    // Past the end this gives NUL, which is no digit, colon or dot, so the checks below need no
    // bounds test.
    auto at = [&s](std::size_t k) { return k < s.size() ? s[k] : '\0'; };
    if (at(0) == ':') {
        if (at(1) != ':')
            return std::nullopt;
        i = 2;
        compress = ++piece;
    }
    while (i < s.size()) {
        if (piece == 8)
            return std::nullopt;
        // The ":" after a piece was consumed with that piece, so one found here completes "::". A
        // second "::" is refused, since the zeros could not be shared out between the two.
        if (s[i] == ':') {
            if (compress)
                return std::nullopt;
            ++i;
            compress = ++piece;
            continue;
        }
        std::uint32_t value = 0;
        std::size_t length = 0;
        while (length < 4 && i < s.size() && HexValue(s[i]) >= 0) {
            value = value * 16 + static_cast<std::uint32_t>(HexValue(s[i]));
            ++i;
            ++length;
        }
        if (at(i) == '.') {
            // An IPv4 address in the last two pieces.
            if (length == 0 || piece > 6)
                return std::nullopt;
            // The digits just read as hex are read again as decimal.
            i -= length;
            int seen = 0;
            while (i < s.size()) {
                if (seen > 0) {
                    if (s[i] != '.' || seen >= 4)
                        return std::nullopt;
                    ++i;
                }
                if (!IsAsciiDigit(at(i)))
                    return std::nullopt;
                int v = -1;
                while (IsAsciiDigit(at(i))) {
                    if (v == 0)
                        return std::nullopt;
                    v = (v < 0 ? 0 : v * 10) + (s[i] - '0');
                    if (v > 255)
                        return std::nullopt;
                    ++i;
                }
                // Two numbers share a piece: "1.2" gives 0x0102.
                a[piece] = static_cast<std::uint16_t>(a[piece] * 0x100 + v);
                if (++seen == 2 || seen == 4)
                    ++piece;
            }
            if (seen != 4)
                return std::nullopt;
            break;
        }
        if (at(i) == ':') {
            // A single ":" may not end the address; in "1::" the second one is still to come, so
            // it passes.
            if (++i >= s.size())
                return std::nullopt;
        } else if (i < s.size()) {
            return std::nullopt;
        }
        a[piece++] = static_cast<std::uint16_t>(value);
    }
    if (compress) {
        // Moves the pieces read after "::" to the end, leaving zeros between. For "1::2" compress
        // is 2 and piece is 3, so one swap takes the 2 from a[2] to a[7].
        std::size_t swaps = piece - *compress;
        piece = 7;
        while (piece != 0 && swaps > 0) {
            std::swap(a[piece], a[*compress + swaps - 1]);
            --piece;
            --swaps;
        }
    } else if (piece != 8) {
        return std::nullopt;
    }
    // The first longest run of two or more zero pieces is written "::".
    std::size_t best = 8, bestLen = 1;
    for (std::size_t k = 0; k < 8;) {
        std::size_t len = 0;
        while (k + len < 8 && a[k + len] == 0)
            ++len;
        if (len > bestLen) {
            best = k;
            bestLen = len;
        }
        k += len ? len : 1;
    }
    static const char kHex[] = "0123456789abcdef";
    std::string out = "[";
    for (std::size_t k = 0; k < 8; ++k) {
        if (k == best) {
            // The piece before has already written one ":", so a second is enough except at the
            // start.
            out += k == 0 ? "::" : ":";
            k += bestLen - 1;
            continue;
        }
        std::string h;
        std::uint16_t v = a[k];
        // Runs at least once, so a lone zero piece is written "0".
        do {
            h.insert(h.begin(), kHex[v & 15]);
            v = static_cast<std::uint16_t>(v >> 4);
        } while (v);
        out += h;
        if (k != 7)
            out += ':';
    }
    return out + "]";
}

bool IsForbiddenHost(unsigned char c) {
    return c == 0 || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '#' || c == '/' ||
           c == ':' || c == '<' || c == '>' || c == '?' || c == '@' || c == '[' || c == '\\' ||
           c == ']' || c == '^' || c == '|';
}
bool IsForbiddenDomain(unsigned char c) {
    return IsForbiddenHost(c) || (c > 0 && c < 0x20) || c == '%' || c == 0x7F;
}

}  // namespace

std::optional<std::string> ParseHost(std::string_view input, bool special) {
    if (!input.empty() && input.front() == '[') {
        // A lone "[" fails here too, so there are two characters to cut off below.
        if (input.back() != ']')
            return std::nullopt;
        return ParseIpv6(input.substr(1, input.size() - 2));
    }
    if (!special) {
        for (const char c : input)
            if (c != '%' && IsForbiddenHost(static_cast<unsigned char>(c)))
                return std::nullopt;
        return PercentEncodeControls(input);
    }
    const std::string decoded = PercentDecode(input);
    // Punycode reads the bytes through NextCp, which doesn't check them.
    if (!IsValidUtf8(decoded))
        return std::nullopt;
    std::string ascii;
    for (std::size_t p = 0; p <= decoded.size();) {
        std::size_t dot = decoded.find('.', p);
        if (dot == std::string::npos)
            dot = decoded.size();
        const std::string label = AsciiLowered(std::string_view(decoded).substr(p, dot - p));
        bool plain = true;
        for (const char c : label)
            plain = plain && static_cast<unsigned char>(c) < 0x80;
        ascii += plain ? label : "xn--" + Punycode(label);
        if (dot < decoded.size())
            ascii += '.';
        p = dot + 1;
    }
    if (ascii.empty())
        return std::nullopt;
    // Punycode copies ASCII characters as they are, so a forbidden one in a converted label is
    // still found. "a%2Fb" has become "a/b" by now and is refused.
    for (const char c : ascii)
        if (IsForbiddenDomain(static_cast<unsigned char>(c)))
            return std::nullopt;
    if (EndsInNumber(ascii))
        return ParseIpv4(ascii);
    return ascii;
}
