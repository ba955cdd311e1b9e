#include "extract/htmltokenizer.h"

#include <cstring>
#include <iterator>

#include "extract/ascii.h"

HtmlAttr AttrOfName(std::string_view name) {
    // By length, so that a name is compared with the few of its own length.
    static constexpr std::pair<std::string_view, HtmlAttr> kNames[] = {
        {"id", HtmlAttr::Id},
        {"alt", HtmlAttr::Alt},
        {"dir", HtmlAttr::Dir},
        {"for", HtmlAttr::For},
        {"max", HtmlAttr::Max},
        {"min", HtmlAttr::Min},
        {"src", HtmlAttr::Src},
        {"form", HtmlAttr::Form},
        {"href", HtmlAttr::Href},
        {"name", HtmlAttr::Name},
        {"size", HtmlAttr::Size},
        {"step", HtmlAttr::Step},
        {"type", HtmlAttr::Type},
        {"class", HtmlAttr::Class},
        {"label", HtmlAttr::Label},
        {"style", HtmlAttr::Style},
        {"title", HtmlAttr::Title},
        {"value", HtmlAttr::Value},
        {"action", HtmlAttr::Action},
        {"hidden", HtmlAttr::Hidden},
        {"method", HtmlAttr::Method},
        {"checked", HtmlAttr::Checked},
        {"colspan", HtmlAttr::Colspan},
        {"dirname", HtmlAttr::Dirname},
        {"enctype", HtmlAttr::Enctype},
        {"disabled", HtmlAttr::Disabled},
        {"multiple", HtmlAttr::Multiple},
        {"selected", HtmlAttr::Selected},
        {"tabindex", HtmlAttr::TabIndex},
        {"aria-label", HtmlAttr::AriaLabel},
        {"formaction", HtmlAttr::FormAction},
        {"formmethod", HtmlAttr::FormMethod},
        {"aria-hidden", HtmlAttr::AriaHidden},
        {"formenctype", HtmlAttr::FormEnctype},
        {"placeholder", HtmlAttr::Placeholder},
        {"accept-charset", HtmlAttr::AcceptCharset},
        {"aria-labelledby", HtmlAttr::AriaLabelledBy},
        {"aria-describedby", HtmlAttr::AriaDescribedBy},
    };
    constexpr std::size_t kLongest = 16;
    struct ByLength {
        unsigned char first[kLongest + 2] = {};
        constexpr ByLength() {
            std::size_t k = 0;
            for (std::size_t len = 0; len <= kLongest + 1; ++len) {
                while (k < std::size(kNames) && kNames[k].first.size() < len)
                    ++k;
                first[len] = static_cast<unsigned char>(k);
            }
        }
    };
    static constexpr ByLength kByLength;
    if (name.size() < 2 || name.size() > kLongest)
        return HtmlAttr::Count;
    const char lead = AsciiLower(name[0]);
    for (std::size_t k = kByLength.first[name.size()]; k < kByLength.first[name.size() + 1]; ++k)
        if (kNames[k].first[0] == lead && EqualNoCase(name, kNames[k].first))
            return kNames[k].second;
    return HtmlAttr::Count;
}

// From just past "<!--": where the comment ends (past its "-->", "--!>", or the short
// forms "<!-->" and "<!--->"), or the end of the page.
std::size_t HtmlTokenizer::SkipComment(std::size_t from) const {
    const std::size_t n = page_.size();
    if (from < n && page_[from] == '>')
        return from + 1;
    if (from + 1 < n && page_[from] == '-' && page_[from + 1] == '>')
        return from + 2;
    // Jumps from dash to dash and moves on by one only, so that overlapping dashes are seen: in
    // "--->" the first dash fails and the second one matches. An unclosed comment takes the rest
    // of the page.
    for (std::size_t i = from; i < n;) {
        const void *hit = std::memchr(page_.data() + i, '-', n - i);
        if (!hit)
            return n;
        i = static_cast<std::size_t>(static_cast<const char *>(hit) - page_.data());
        if (i + 1 < n && page_[i + 1] == '-') {
            if (i + 2 < n && page_[i + 2] == '>')
                return i + 3;
            if (i + 3 < n && page_[i + 2] == '!' && page_[i + 3] == '>')
                return i + 4;
        }
        ++i;
    }
    return n;
}

void HtmlTokenizer::Next(HtmlToken &token) {
    const std::size_t n = page_.size();
    const char *data = page_.data();
    for (;;) {
        token.present_ = 0;
        token.selfClosing = false;
        token.name = {};
        token.text = {};
        if (pos_ >= n) {
            token.kind = HtmlToken::End;
            token.pos = n;
            return;
        }
        if (data[pos_] != '<') {
            const void *hit = std::memchr(data + pos_, '<', n - pos_);
            const std::size_t lt =
                hit ? static_cast<std::size_t>(static_cast<const char *>(hit) - data) : n;
            token.kind = HtmlToken::Text;
            token.pos = pos_;
            token.text = page_.substr(pos_, lt - pos_);
            pos_ = lt;
            return;
        }
        const std::size_t lt = pos_;
        std::size_t p = lt + 1;
        bool end = false;
        if (p < n && page_[p] == '!') {
            if (page_.compare(p + 1, 2, "--") == 0) {
                pos_ = SkipComment(p + 3);
            } else {
                // A doctype, "<![CDATA[" outside foreign content, or any other "<!...>".
                const void *gt = std::memchr(data + p, '>', n - p);
                pos_ = gt ? static_cast<std::size_t>(static_cast<const char *>(gt) - data) + 1 : n;
            }
            continue;
        }
        if (p < n && page_[p] == '?') {
            const void *gt = std::memchr(data + p, '>', n - p);
            pos_ = gt ? static_cast<std::size_t>(static_cast<const char *>(gt) - data) + 1 : n;
            continue;
        }
        if (p < n && page_[p] == '/') {
            ++p;
            if (p >= n) {
                // "</" at the end is text.
                token.kind = HtmlToken::Text;
                token.pos = lt;
                token.text = page_.substr(lt);
                pos_ = n;
                return;
            }
            if (page_[p] == '>') {
                pos_ = p + 1;
                continue;
            }
            if (!IsAsciiAlpha(page_[p])) {
                const void *gt = std::memchr(data + p, '>', n - p);
                pos_ = gt ? static_cast<std::size_t>(static_cast<const char *>(gt) - data) + 1 : n;
                continue;
            }
            end = true;
        } else if (p >= n || !IsAsciiAlpha(page_[p])) {
            // A "<" that starts no tag is text.
            token.kind = HtmlToken::Text;
            token.pos = lt;
            token.text = page_.substr(lt, 1);
            pos_ = lt + 1;
            return;
        }

        // The tag's name, then its attributes.
        const std::size_t nameStart = p;
        while (p < n && !IsAsciiWhite(page_[p]) && page_[p] != '/' && page_[p] != '>')
            ++p;
        token.name = page_.substr(nameStart, p - nameStart);
        bool emitted = false;
        while (p < n) {
            while (p < n && IsAsciiWhite(page_[p]))
                ++p;
            if (p >= n)
                break;
            const char c = page_[p];
            if (c == '>') {
                ++p;
                emitted = true;
                break;
            }
            if (c == '/') {
                ++p;
                if (p < n && page_[p] == '>') {
                    token.selfClosing = true;
                    ++p;
                    emitted = true;
                    break;
                }
                continue;
            }
            // An attribute name; a leading "=" belongs to it.
            const std::size_t an = p++;
            while (p < n && !IsAsciiWhite(page_[p]) && page_[p] != '/' && page_[p] != '>' &&
                   page_[p] != '=')
                ++p;
            const std::string_view attrName = page_.substr(an, p - an);
            std::string_view attrValue;
            while (p < n && IsAsciiWhite(page_[p]))
                ++p;
            if (p < n && page_[p] == '=') {
                ++p;
                while (p < n && IsAsciiWhite(page_[p]))
                    ++p;
                if (p >= n)
                    break;
                if (page_[p] == '"' || page_[p] == '\'') {
                    const void *close = std::memchr(data + p + 1, page_[p], n - p - 1);
                    if (!close) {
                        p = n;
                        break;
                    }
                    const auto q =
                        static_cast<std::size_t>(static_cast<const char *>(close) - data);
                    attrValue = page_.substr(p + 1, q - p - 1);
                    p = q + 1;
                } else if (page_[p] != '>') {
                    const std::size_t vs = p;
                    while (p < n && !IsAsciiWhite(page_[p]) && page_[p] != '>')
                        ++p;
                    attrValue = page_.substr(vs, p - vs);
                }
            }
            if (!end) {
                const HtmlAttr a = AttrOfName(attrName);
                const auto bit = std::uint64_t{1} << static_cast<unsigned>(a);
                if (a != HtmlAttr::Count && !(token.present_ & bit)) {
                    token.present_ |= bit;
                    token.values_[static_cast<std::size_t>(a)] = attrValue;
                }
            }
        }
        pos_ = p;
        if (!emitted) {
            // The page ends inside the tag: no tag.
            token.kind = HtmlToken::End;
            token.pos = n;
            token.present_ = 0;
            pos_ = n;
            return;
        }
        token.kind = end ? HtmlToken::EndTag : HtmlToken::StartTag;
        token.pos = lt;
        if (end)
            token.selfClosing = false;
        return;
    }
}

// True when an end tag of that element ("</name" followed by white space, "/" or ">")
// starts at lt.
bool HtmlTokenizer::EndTagAt(std::size_t lt, std::string_view lowerName) const {
    const std::size_t n = page_.size();
    // One character must follow the name, so a tag cut off right after its name at the page's end
    // does not count. The same test keeps the reads of lt + 1 and after inside the page.
    const std::size_t after = lt + 2 + lowerName.size();
    if (after >= n || page_[lt + 1] != '/')
        return false;
    if (!EqualNoCase(page_.substr(lt + 2, lowerName.size()), lowerName))
        return false;
    // This keeps longer names apart: "</scripts>" does not end a script.
    const char c = page_[after];
    return IsAsciiWhite(c) || c == '/' || c == '>';
}

// Where a script's text ends (the "<" of its end tag, or the end of the page), with the
// script rules for "<!--" and a "<script" inside it.
std::size_t HtmlTokenizer::ScriptEnd(std::size_t from) const {
    const std::size_t n = page_.size();
    // Data is plain script text. Escaped is the part after "<!--", where an end tag still ends the
    // script. DoubleEscaped follows a "<script" inside that part, and there an end tag only leads
    // back to Escaped.
    enum { Data, Escaped, DoubleEscaped } state = Data;
    // The number of dashes directly before i, used only outside Data; two or more followed by ">"
    // lead back to Data.
    int dashes = 0;
    // The "script" word after "<" or "</", followed by what ends a tag name.
    auto scriptWord = [this, n](std::size_t at) {
        if (at + 6 >= n || !EqualNoCase(page_.substr(at, 6), "script"))
            return false;
        const char c = page_[at + 6];
        return IsAsciiWhite(c) || c == '/' || c == '>';
    };
    std::size_t i = from;
    while (i < n) {
        if (state == Data) {
            const void *hit = std::memchr(page_.data() + i, '<', n - i);
            if (!hit)
                return n;
            i = static_cast<std::size_t>(static_cast<const char *>(hit) - page_.data());
            if (EndTagAt(i, "script"))
                return i;
            if (page_.compare(i + 1, 3, "!--") == 0) {
                state = Escaped;
                // The dashes of "<!--" count towards the closing ones, so "<!-->" opens and closes
                // at once.
                dashes = 2;
                i += 4;
            } else {
                ++i;
            }
            continue;
        }
        const char c = page_[i];
        if (c == '-') {
            ++dashes;
            ++i;
            continue;
        }
        if (c == '>' && dashes >= 2) {
            state = Data;
            dashes = 0;
            ++i;
            continue;
        }
        dashes = 0;
        if (c == '<') {
            if (state == Escaped) {
                if (EndTagAt(i, "script"))
                    return i;
                if (scriptWord(i + 1)) {
                    state = DoubleEscaped;
                    i += 7;
                    continue;
                }
            } else if (i + 1 < n && page_[i + 1] == '/' && scriptWord(i + 2)) {
                // In "<!--<script>a</script>b</script>" the first end tag arrives here and the
                // second one, met in Escaped, ends the text. Skipping 8 passes "</script" but not
                // what follows it; dashes is 0 by then, so a ">" there cannot close the comment.
                state = Escaped;
                i += 8;
                continue;
            }
        }
        ++i;
    }
    return n;
}

std::string_view HtmlTokenizer::ReadContent(Content content, std::string_view lowerName) {
    const std::size_t n = page_.size();
    // Relies on pos_ standing just past the start tag, where Next leaves it.
    const std::size_t start = pos_;
    std::size_t end = n;
    if (content == Content::Script) {
        end = ScriptEnd(start);
    } else if (content != Content::PlainText) {
        // Any other "<" is part of the content, so each one is tested until the element's own end
        // tag turns up. When none does, end stays at n and the rest of the page is the content.
        for (std::size_t i = start; i < n;) {
            const void *hit = std::memchr(page_.data() + i, '<', n - i);
            if (!hit)
                break;
            i = static_cast<std::size_t>(static_cast<const char *>(hit) - page_.data());
            if (EndTagAt(i, lowerName)) {
                end = i;
                break;
            }
            ++i;
        }
    }
    // The end tag itself is not taken, so the next call of Next returns it as an ordinary token.
    pos_ = end;
    return page_.substr(start, end - start);
}
