#include "extract/options.h"

#include "extract/attrmatch.h"
#include "extract/charref.h"
#include "extract/textscan.h"

namespace {

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

std::string ReplaceNbsp(std::string s) {
    std::string out;
    out.reserve(s.size());
    std::size_t from = 0;
    for (std::size_t hit = FindNoCase(s, "&nbsp;"); hit != std::string::npos;
         hit = FindNoCase(s, "&nbsp;", from)) {
        out.append(s, from, hit - from);
        out.push_back(' ');
        from = hit + 6;
    }
    out.append(s, from, std::string::npos);
    return out;
}

std::string Upper6(std::string_view text, std::size_t at) {
    std::string tag(text.substr(at, 6));
    for (char &c : tag)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return tag;
}

void AddOption(std::vector<ElementOption> &options, std::string_view chunk) {
    const ParsedOption parsed = ParseOption(chunk);
    ElementOption option;
    option.onam = DecodeCharRefs(parsed.text);
    option.oval = DecodeCharRefs(parsed.value);
    if (option.oval.empty())
        option.oval = option.onam;
    option.onam = CutText(std::move(option.onam), kOptionMax);
    option.oval = CutText(std::move(option.oval), kOptionMax);
    // The raw tag: spaces are not normalised away, so "<option\nselected>" still counts.
    const std::string_view tag = chunk.substr(0, chunk.find('>'));
    option.selected = HasAttribute(tag.substr(tag.size() < 6 ? tag.size() : 6), "selected");
    options.push_back(std::move(option));
}

}  // namespace

ParsedOption ParseOption(std::string_view chunk) {
    ParsedOption result;
    const std::string s = ReplaceNbsp(NormalizeSpaces(chunk));
    if (const auto value = MatchAttr(s, "value", ValueEnd::Any))
        result.value = std::string(*value);
    const std::size_t gt = s.find('>');
    if (gt != std::string::npos)
        result.text = s.substr(gt + 1);
    return result;
}

std::vector<ElementOption> ReadOptionList(std::string_view text, std::size_t pos) {
    std::vector<ElementOption> options;
    bool open = false;
    std::size_t start = pos;
    for (std::size_t cur = pos;;) {
        const std::size_t lt = text.find('<', cur);
        if (lt == std::string_view::npos) {
            if (open)
                AddOption(options, text.substr(start));
            break;
        }
        const std::size_t q = lt + 1;
        const std::string tag = Upper6(text, q);
        // Whatever tag comes next ends an open option's text.
        if (open)
            AddOption(options, text.substr(start, lt - start));
        open = false;
        if (tag == "OPTION") {
            open = true;
            start = q;
        } else if (tag != "/OPTIO" && tag != "OPTGRO" && tag != "/OPTGR") {
            break;
        }
        cur = q;
    }
    return options;
}

std::string CutText(std::string text, std::size_t max) {
    if (text.size() <= max)
        return text;
    std::size_t cut = max;
    if (IsContinuation(static_cast<unsigned char>(text[cut]))) {
        std::size_t lead = cut;
        while (lead > 0 && cut - lead < 3 && IsContinuation(static_cast<unsigned char>(text[lead])))
            --lead;
        const auto c = static_cast<unsigned char>(text[lead]);
        const std::size_t len = c >= 0xF0 && c < 0xF8   ? 4
                                : c >= 0xE0 && c < 0xF0 ? 3
                                : c >= 0xC0             ? 2
                                                        : 0;
        bool whole = len != 0 && lead + len > cut && lead + len <= text.size();
        for (std::size_t i = lead + 1; whole && i < lead + len; ++i)
            whole = IsContinuation(static_cast<unsigned char>(text[i]));
        if (whole)
            cut = lead;
    }
    text.resize(cut);
    return text;
}

bool HasAttribute(std::string_view attrs, std::string_view word) {
    const std::size_t n = attrs.size();
    std::size_t i = 0;
    while (i < n) {
        while (i < n && (IsBlank(attrs[i]) || attrs[i] == '/'))
            ++i;
        if (i == n)
            break;
        const std::size_t nameStart = i;
        // A name ends at a blank, "/", ">" or "="; a leading "=" is part of the name.
        while (i < n && !IsBlank(attrs[i]) && attrs[i] != '/' && attrs[i] != '>' &&
               (attrs[i] != '=' || i == nameStart))
            ++i;
        const std::string_view name = attrs.substr(nameStart, i - nameStart);
        if (name.size() == word.size() && FindNoCase(name, word) == 0)
            return true;
        if (i < n && attrs[i] == '>')
            ++i;
        while (i < n && IsBlank(attrs[i]))
            ++i;
        if (i < n && attrs[i] == '=') {
            ++i;
            while (i < n && IsBlank(attrs[i]))
                ++i;
            if (i < n && (attrs[i] == '"' || attrs[i] == '\'')) {
                const std::size_t close = attrs.find(attrs[i], i + 1);
                i = close == std::string_view::npos ? n : close + 1;
            } else {
                while (i < n && !IsBlank(attrs[i]))
                    ++i;
            }
        }
    }
    return false;
}
