#include "engine/pagetext.h"

#include "extract/ascii.h"
#include "extract/charref.h"
#include "extract/charset.h"
#include "extract/htmltokenizer.h"

namespace {

bool Is(std::string_view name, std::string_view lower) {
    return EqualNoCase(name, lower);
}

// Elements whose start and end make a line of their own.
bool IsBlock(std::string_view name) {
    static constexpr std::string_view kBlocks[] = {
        "address", "article", "aside", "blockquote", "br",         "dd",     "details", "dialog",
        "div",     "dl",      "dt",    "fieldset",   "figcaption", "figure", "footer",  "form",
        "h1",      "h2",      "h3",    "h4",         "h5",         "h6",     "header",  "hr",
        "li",      "main",    "nav",   "ol",         "option",     "p",      "pre",     "section",
        "summary", "table",   "tr",    "ul",         "label",      "legend", "button",  "select"};
    for (std::string_view b : kBlocks)
        if (Is(name, b))
            return true;
    return false;
}

// Adds text, its white space collapsed to one blank.
class Lines {
  public:
    void Add(std::string_view text) {
        for (char c : text) {
            if (IsAsciiWhite(c)) {
                blank_ = !line_.empty();
                continue;
            }
            if (blank_)
                line_ += ' ';
            blank_ = false;
            line_ += c;
        }
    }
    void Break() {
        blank_ = false;
        if (line_.empty())
            return;
        out_ += line_;
        out_ += '\n';
        line_.clear();
    }
    std::string Take() {
        Break();
        while (!out_.empty() && out_.back() == '\n')
            out_.pop_back();
        return std::move(out_);
    }

  private:
    std::string out_, line_;
    bool blank_ = false;
};

}  // namespace

PageText ReadPageText(std::string_view page, std::string_view contentType) {
    const DecodedPage decoded = DecodePage(page, contentType);
    const std::string_view html = decoded.text;
    PageText result;
    Lines lines;
    HtmlTokenizer tokens(html);
    HtmlToken t;
    int templates = 0;  // inside a template: its content is never shown
    for (tokens.Next(t); t.kind != HtmlToken::End; tokens.Next(t)) {
        if (t.kind == HtmlToken::Text) {
            if (templates == 0)
                lines.Add(DecodeCharRefs(t.text, RefContext::Text));
            continue;
        }
        const std::string_view name = t.name;
        if (t.kind == HtmlToken::EndTag) {
            if (Is(name, "template") && templates > 0)
                --templates;
            else if (IsBlock(name) || Is(name, "td") || Is(name, "th"))
                lines.Break();
            continue;
        }
        if (Is(name, "template")) {
            ++templates;
            continue;
        }
        if (Is(name, "script")) {
            tokens.ReadContent(HtmlTokenizer::Content::Script, "script");
            continue;
        }
        if (Is(name, "style") || Is(name, "xmp") || Is(name, "iframe") || Is(name, "noembed") ||
            Is(name, "noframes")) {
            std::string lower(name);
            for (char &c : lower)
                c = AsciiLower(c);
            tokens.ReadContent(HtmlTokenizer::Content::RawText, lower);
            continue;
        }
        if (Is(name, "title")) {
            const std::string_view title =
                tokens.ReadContent(HtmlTokenizer::Content::RcData, "title");
            if (result.title.empty()) {
                Lines one;
                one.Add(DecodeCharRefs(title, RefContext::Text));
                result.title = one.Take();
            }
            continue;
        }
        if (Is(name, "textarea")) {
            lines.Break();
            lines.Add(DecodeCharRefs(tokens.ReadContent(HtmlTokenizer::Content::RcData, "textarea"),
                                     RefContext::Text));
            lines.Break();
            continue;
        }
        if (Is(name, "plaintext")) {
            lines.Add(tokens.ReadContent(HtmlTokenizer::Content::PlainText, "plaintext"));
            continue;
        }
        if (templates > 0)
            continue;
        if (IsBlock(name))
            lines.Break();
        else if (Is(name, "td") || Is(name, "th") || Is(name, "a"))
            lines.Add(" ");  // side by side, as a reader sees them: never run together
        // An image says what it shows; an input what it holds.
        if (Is(name, "img")) {
            if (const std::string_view *alt = t.Attribute(HtmlAttr::Alt); alt && !alt->empty())
                lines.Add(" [" + DecodeCharRefs(*alt) + "] ");
        }
    }
    result.text = lines.Take();
    return result;
}

bool RawAttribute(std::string_view tag, std::string_view name, std::string *value) {
    std::size_t i = 0;
    const std::size_t n = tag.size();
    if (i < n && tag[i] == '<')
        ++i;
    while (i < n && !IsAsciiWhite(tag[i]) && tag[i] != '>' && tag[i] != '/')
        ++i;  // the tag's name
    while (i < n) {
        while (i < n && (IsAsciiWhite(tag[i]) || tag[i] == '/'))
            ++i;
        if (i >= n || tag[i] == '>')
            return false;
        const std::size_t start = i;
        while (i < n && !IsAsciiWhite(tag[i]) && tag[i] != '=' && tag[i] != '>' &&
               !(tag[i] == '/' && i + 1 < n && tag[i + 1] == '>'))
            ++i;
        const std::string_view attr = tag.substr(start, i - start);
        while (i < n && IsAsciiWhite(tag[i]))
            ++i;
        std::string_view found;
        if (i < n && tag[i] == '=') {
            ++i;
            while (i < n && IsAsciiWhite(tag[i]))
                ++i;
            if (i < n && (tag[i] == '"' || tag[i] == '\'')) {
                const char quote = tag[i++];
                const std::size_t end = tag.find(quote, i);
                const std::size_t stop = end == std::string_view::npos ? n : end;
                found = tag.substr(i, stop - i);
                i = stop == n ? n : stop + 1;
            } else {
                const std::size_t from = i;
                while (i < n && !IsAsciiWhite(tag[i]) && tag[i] != '>')
                    ++i;
                found = tag.substr(from, i - from);
            }
        }
        if (EqualNoCase(attr, name)) {
            if (value)
                *value = std::string(found);
            return true;
        }
    }
    return false;
}
