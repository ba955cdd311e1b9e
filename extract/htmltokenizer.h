#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Splits a page (in UTF-8) into tags and text as the HTML standard's tokenizer does: tag
// and attribute names in any letter case, attribute values quoted with " or ' or not at
// all, any white space inside tags; comments, doctypes, processing instructions and
// "<!...>" declarations are skipped; a tag that the page ends inside of is dropped. Each
// byte is looked at a bounded number of times, so the time is linear in the page size
// whatever the page holds.
//
// Views point into the page: names as written (compare them without regard to case) and
// values before their character references are decoded.

// The attributes the scanner reads; a tag's other attributes are passed over, so that a tag
// of a million attributes costs no memory.
enum class HtmlAttr : unsigned char {
    AcceptCharset,
    Action,
    Alt,
    AriaDescribedBy,
    AriaHidden,
    AriaLabel,
    AriaLabelledBy,
    Checked,
    Class,
    Colspan,
    Dir,
    Dirname,
    Disabled,
    Enctype,
    For,
    Form,
    FormAction,
    FormEnctype,
    FormMethod,
    Hidden,
    Href,
    Id,
    Label,
    Max,
    Method,
    Min,
    Multiple,
    Name,
    Placeholder,
    Selected,
    Size,
    Src,
    Step,
    Style,
    TabIndex,
    Title,
    Type,
    Value,
    Count
};

// The attribute a name (any letter case) stands for; Count for one that is not read.
HtmlAttr AttrOfName(std::string_view name);

struct HtmlToken {
    enum Kind { StartTag, EndTag, Text, End };
    Kind kind = End;
    std::size_t pos = 0;       // where the tag's "<" or the text starts
    std::string_view name;     // a tag's name
    bool selfClosing = false;  // the start tag ends in "/>"
    std::string_view text;     // a text token's text, character references undecoded

    // A start tag's attribute of that name: the first one written counts, as for a
    // browser; nullptr when the tag has none.
    const std::string_view *Attribute(HtmlAttr a) const {
        return (present_ >> static_cast<unsigned>(a)) & 1 ? &values_[static_cast<std::size_t>(a)]
                                                          : nullptr;
    }
    bool Has(HtmlAttr a) const { return Attribute(a) != nullptr; }

  private:
    friend class HtmlTokenizer;
    std::uint64_t present_ = 0;
    std::string_view values_[static_cast<std::size_t>(HtmlAttr::Count)];
};

class HtmlTokenizer {
  public:
    explicit HtmlTokenizer(std::string_view page) : page_(page) {}

    // The next token; kind End at the end of the page.
    void Next(HtmlToken &token);

    // How the content of the element just opened by a start tag is read: as the text up
    // to its end tag (script with the script rules, raw text such as style, replaceable
    // character data such as textarea and title) or, for plaintext, as the rest of the page.
    enum class Content { Script, RawText, RcData, PlainText };
    // The content as one view, the tokenizer then standing at the element's end tag (or
    // at the end of the page). lowerName is the element's name.
    std::string_view ReadContent(Content content, std::string_view lowerName);

    // The bytes the tokenizer went past so far.
    std::size_t Position() const { return pos_; }

  private:
    std::size_t SkipComment(std::size_t from) const;
    bool EndTagAt(std::size_t lt, std::string_view lowerName) const;
    std::size_t ScriptEnd(std::size_t from) const;

    std::string_view page_;
    std::size_t pos_ = 0;
};
