#include "extract/tagtable.h"

#include <algorithm>
#include <iterator>

namespace {

// Short forms of the TagFlag bits, joined with | in the rows: hr has S | V | P, which is 1 + 4 +
// 16 = 21.
constexpr unsigned S = kSpecial, SC = kScope, V = kVoid, N = kNotKept, P = kClosesP,
                   T = kTableScope, C = kCloseInScope;

// Sorted by name.
constexpr TagInfo kTags[] = {
    {"a", kA, N},
    {"address", kOther, S | P | C},
    {"applet", kOther, S | SC | C},
    {"area", kOther, S | V},
    {"article", kOther, S | P | C},
    {"aside", kOther, S | P | C},
    {"b", kOther, N},
    {"base", kBase, S | V},
    {"basefont", kOther, S | V},
    {"bgsound", kOther, S | V},
    {"big", kOther, N},
    {"blockquote", kOther, S | P | C},
    {"body", kBody, S | N},
    {"br", kBr, S | V},
    {"button", kButton, S | C},
    {"caption", kCaption, S | SC},
    {"center", kOther, S | P | C},
    {"code", kOther, N},
    {"col", kOther, S | V},
    {"colgroup", kColgroup, S},
    {"datalist", kDatalist, 0},
    {"dd", kDd, S | P},
    {"details", kOther, S | P | C},
    {"dialog", kOther, P | C},
    {"dir", kOther, S | P | C},
    {"div", kOther, S | P | C},
    {"dl", kOther, S | P | C},
    {"dt", kDt, S | P},
    {"em", kOther, N},
    {"embed", kOther, S | V},
    {"fieldset", kFieldset, S | P | C},
    {"figcaption", kOther, S | P | C},
    {"figure", kOther, S | P | C},
    {"font", kOther, N},
    {"footer", kOther, S | P | C},
    {"form", kForm, S | P},
    {"frame", kOther, S | V},
    {"frameset", kOther, S | N},
    {"h1", kOther, S | P | C},
    {"h2", kOther, S | P | C},
    {"h3", kOther, S | P | C},
    {"h4", kOther, S | P | C},
    {"h5", kOther, S | P | C},
    {"h6", kOther, S | P | C},
    {"head", kOther, S | N},
    {"header", kOther, S | P | C},
    {"hgroup", kOther, S | P | C},
    {"hr", kHr, S | V | P},
    {"html", kHtml, S | N | T},
    {"i", kOther, N},
    {"iframe", kIframe, S | N},
    {"image", kOther, V},
    {"img", kImg, S | V},
    {"input", kInput, S | V},
    {"keygen", kKeygen, S | V},
    {"label", kLabel, 0},
    {"legend", kLegend, 0},
    {"li", kLi, S | P},
    {"link", kOther, S | V},
    {"listing", kOther, S | P | C},
    {"main", kOther, S | P | C},
    {"marquee", kOther, S | SC | C},
    {"math", kMath, 0},
    {"menu", kOther, S | P | C},
    {"meta", kOther, S | V},
    {"nav", kOther, S | P | C},
    {"nobr", kOther, N},
    {"noembed", kNoembed, S | N},
    {"noframes", kNoframes, S | N},
    {"noscript", kNoscript, S | N},
    {"object", kOther, S | SC | C},
    {"ol", kOl, S | P | C},
    {"optgroup", kOptgroup, 0},
    {"option", kOption, 0},
    {"p", kP, S | P},
    {"param", kOther, S | V},
    {"plaintext", kPlaintext, S | N | P},
    {"pre", kOther, S | P | C},
    {"s", kOther, N},
    {"script", kScript, S | N},
    {"search", kOther, S | P | C},
    {"section", kOther, S | P | C},
    {"select", kSelect, S},
    {"small", kOther, N},
    {"source", kOther, S | V},
    {"strike", kOther, N},
    {"strong", kOther, N},
    {"style", kStyle, S | N},
    {"summary", kOther, S | P | C},
    {"svg", kSvg, 0},
    {"table", kTable, S | SC | T | P},
    {"tbody", kTbody, S},
    {"td", kTd, S | SC},
    {"template", kTemplate, S | SC | T},
    {"textarea", kTextarea, S | N},
    {"tfoot", kTfoot, S},
    {"th", kTh, S | SC},
    {"thead", kThead, S},
    {"title", kTitle, S | N},
    {"tr", kTr, S},
    {"track", kOther, S | V},
    {"tt", kOther, N},
    {"u", kOther, N},
    {"ul", kUl, S | P | C},
    {"wbr", kOther, S | V},
    {"xmp", kXmp, S | N | P},
};

// Where the names of each first letter begin in the sorted table, so that a look-up
// compares a few names of its own length.
struct LetterIndex {
    unsigned char first[27] = {};
    constexpr LetterIndex() {
        std::size_t k = 0;
        for (int letter = 0; letter < 26; ++letter) {
            while (k < std::size(kTags) && kTags[k].name[0] - 'a' < letter)
                ++k;
            first[letter] = static_cast<unsigned char>(k);
        }
        first[26] = static_cast<unsigned char>(std::size(kTags));
    }
};
constexpr LetterIndex kLetters;
static_assert(std::size(kTags) < 256);

}  // namespace

const TagInfo *LookupTag(std::string_view lowerName) {
    if (lowerName.empty() || lowerName[0] < 'a' || lowerName[0] > 'z')
        return nullptr;
    const int letter = lowerName[0] - 'a';
    for (std::size_t k = kLetters.first[letter]; k < kLetters.first[letter + 1]; ++k)
        if (kTags[k].name == lowerName)
            return &kTags[k];
    return nullptr;
}

// Only meaningful for numbers other than kOther, which many rows share: the first match wins, so
// kOther would give the flags of "address".
unsigned FlagsOf(int known) {
    for (const TagInfo &t : kTags)
        if (t.known == known)
            return t.flags;
    return 0;
}
