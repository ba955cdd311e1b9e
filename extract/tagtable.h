#pragma once

#include <string_view>

// What the page scan needs to know of an element by its name.

enum TagFlag : unsigned {
    kSpecial = 1,       // stops "any other end tag" from closing what lies below it
    kScope = 2,         // bounds the default scope
    kVoid = 4,          // has no content and is never open
    kNotKept = 8,       // not kept on the stack: formatting, html/head/body, raw text
    kClosesP = 16,      // its start tag closes an open p
    kTableScope = 32,   // bounds the table scope
    kCloseInScope = 64  // its end tag closes it when it is in scope
};

// The elements the scan treats one by one; every other name is kOther.
enum KnownTag : int {
    kOther = 0,
    kA,
    kBase,
    kBody,
    kButton,
    kCaption,
    kColgroup,
    kDatalist,
    kDd,
    kDt,
    kFieldset,
    kForm,
    kHtml,
    kIframe,
    kInput,
    kKeygen,
    kLabel,
    kLegend,
    kLi,
    kNoembed,
    kNoframes,
    kNoscript,
    kOl,
    kOptgroup,
    kOption,
    kP,
    kPlaintext,
    kScript,
    kSelect,
    kStyle,
    kTable,
    kTbody,
    kTd,
    kTemplate,
    kTextarea,
    kTfoot,
    kTh,
    kThead,
    kTitle,
    kTr,
    kUl,
    kXmp,
    kHr,
    kImg,
    kBr,
    kSvg,
    kMath,
    kKnownCount
};

struct TagInfo {
    std::string_view name;
    int known;  // a KnownTag
    unsigned flags;
};

// The element of that name (in lower case); nullptr for a name the scan knows nothing of.
const TagInfo *LookupTag(std::string_view lowerName);

// The flags of a known element.
unsigned FlagsOf(int known);
