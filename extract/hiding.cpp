#include "extract/hiding.h"

#include "extract/ascii.h"

namespace {

// Up to max bytes of a value in lower case without white space, for looking into a style.
std::string Compact(std::string_view value, std::size_t max) {
    std::string out;
    for (const char c : value) {
        if (out.size() >= max)
            break;
        if (!IsAsciiWhite(c))
            out.push_back(AsciiLower(c));
    }
    return out;
}

// Whether the declarations move an element far off the screen on that side ("left:-9999px").
bool OffScreen(const std::string &style, std::string_view property) {
    for (std::size_t at = style.find(property); at != std::string::npos;
         at = style.find(property, at + 1)) {
        if (at > 0 && (IsAsciiLower(style[at - 1]) || style[at - 1] == '-'))
            continue;  // "padding-left:-" is another property
        std::size_t i = at + property.size();
        long v = 0;
        while (i < style.size() && IsAsciiDigit(style[i]) && v < 1000000)
            v = v * 10 + (style[i++] - '0');
        const std::string_view unit = std::string_view(style).substr(i, 3);
        const bool relative = unit.rfind("em", 0) == 0 || unit.rfind("rem", 0) == 0 ||
                              unit.rfind("vw", 0) == 0 || unit.rfind("vh", 0) == 0;
        if (v >= 500 || (relative && v >= 50))
            return true;
    }
    return false;
}

bool HasValue(const std::string &style, std::string_view declaration) {
    for (std::size_t at = style.find(declaration); at != std::string::npos;
         at = style.find(declaration, at + 1)) {
        if (at > 0 && (IsAsciiLower(style[at - 1]) || style[at - 1] == '-'))
            continue;
        const std::size_t end = at + declaration.size();
        if (end == style.size() || style[end] == ';' || style[end] == '!' || style[end] == '}' ||
            (style.compare(end, 2, "px") == 0))
            return true;
    }
    return false;
}

}  // namespace

bool StyleHides(std::string_view declarations) {
    const std::string style = Compact(declarations, 1024);
    if (HasValue(style, "display:none") || HasValue(style, "visibility:hidden") ||
        HasValue(style, "opacity:0"))
        return true;
    for (std::string_view side : {"left:-", "top:-", "right:-", "margin-left:-", "text-indent:-"})
        if (OffScreen(style, side))
            return true;
    const bool flat = HasValue(style, "height:0") || HasValue(style, "max-height:0") ||
                      HasValue(style, "width:0") || HasValue(style, "max-width:0");
    if (flat && style.find("overflow:hidden") != std::string::npos)
        return true;
    return style.find("clip:rect(0") != std::string::npos ||
           style.find("clip:rect(1px") != std::string::npos ||
           style.find("clip-path:inset(50%") != std::string::npos ||
           style.find("clip-path:inset(100%") != std::string::npos;
}

bool IsHidingClass(std::string_view name) {
    static constexpr std::string_view kNames[] = {"hidden",
                                                  "hide",
                                                  "d-none",
                                                  "is-hidden",
                                                  "invisible",
                                                  "honeypot",
                                                  "hp",
                                                  "hpot",
                                                  "sr-only",
                                                  "visually-hidden",
                                                  "visuallyhidden",
                                                  "screen-reader-text",
                                                  "display-none",
                                                  "u-hidden",
                                                  "hidden-field",
                                                  "offscreen",
                                                  "off-screen",
                                                  "hide-if-js",
                                                  "nodisplay",
                                                  "no-display"};
    for (std::string_view n : kNames)
        if (n.size() == name.size() && EqualNoCase(n, name))
            return true;
    if (name.size() < 8)
        return false;
    for (std::size_t i = 0; i + 8 <= name.size(); ++i)
        if (EqualNoCase(name.substr(i, 8), "honeypot"))
            return true;
    return false;
}

void ReadHidingRuleNames(std::string_view css, std::vector<std::string> &classes,
                         std::vector<std::string> &ids) {
    // Rules at the top level only (a rule inside @media hides on some screens), whose
    // selectors end in one class or one id: ".hp-wrap { display: none }".
    constexpr std::size_t kMaxNames = 256;
    int depth = 0;
    std::size_t selectorStart = 0;
    for (std::size_t i = 0; i < css.size(); ++i) {
        const char c = css[i];
        if (c == '{') {
            const std::size_t close = css.find('}', i + 1);
            const std::size_t nested = css.find('{', i + 1);
            const bool atRule =
                css.substr(selectorStart, i - selectorStart).find('@') != std::string_view::npos;
            if (depth > 0 || atRule || close == std::string_view::npos ||
                (nested != std::string_view::npos && nested < close)) {
                ++depth;
                selectorStart = i + 1;
                continue;
            }
            const std::string_view selectors = css.substr(selectorStart, i - selectorStart);
            if (StyleHides(css.substr(i + 1, close - i - 1))) {
                std::size_t from = 0;
                while (from <= selectors.size()) {
                    std::size_t comma = selectors.find(',', from);
                    if (comma == std::string_view::npos)
                        comma = selectors.size();
                    std::string_view one = TrimAsciiWhite(selectors.substr(from, comma - from));
                    const std::size_t last = one.find_last_of(" >+~");
                    if (last != std::string_view::npos)
                        one.remove_prefix(last + 1);
                    const std::size_t mark = one.find_first_of(".#");
                    if (mark != std::string_view::npos &&
                        one.find_first_of(".#:[", mark + 1) == std::string_view::npos &&
                        mark + 1 < one.size()) {
                        auto &names = one[mark] == '.' ? classes : ids;
                        std::string name(one.substr(mark + 1));
                        if (one[mark] == '.')
                            name = AsciiLowered(name);
                        if (names.size() < kMaxNames)
                            names.push_back(std::move(name));
                    }
                    from = comma + 1;
                }
            }
            i = close;
            selectorStart = close + 1;
        } else if (c == '}') {
            if (depth > 0)
                --depth;
            selectorStart = i + 1;
        } else if (c == ';' && depth == 0) {
            selectorStart = i + 1;  // "@import ...;"
        }
    }
}
