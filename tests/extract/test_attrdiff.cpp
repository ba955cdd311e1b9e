// The tokenizer against the first scanner's attribute expressions run by PCRE2, on the tags
// where both must read alike: attributes apart, values quoted or not, without quotes, "="
// or ">" inside, and names none of which ends in another's word. Elsewhere the tokenizer
// reads as browsers do and the expressions do not.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "extract/attrexpr.h"
#include "extract/htmltokenizer.h"
#include "extract/urlbase.h"

namespace {

// The value the tokenizer reads for word in "<input" + attrs + ">".
std::optional<std::string> TokenizerValue(const std::string &attrs, HtmlAttr word) {
    const std::string tag = "<input" + attrs + ">";
    HtmlTokenizer tok(tag);
    HtmlToken t;
    tok.Next(t);
    if (t.kind != HtmlToken::StartTag)
        return "not a tag";
    const std::string_view *v = t.Attribute(word);
    return v ? std::optional<std::string>(std::string(*v)) : std::nullopt;
}

TEST(AttrDiff, PlainTagsReadAsTheExpressionsReadThem) {
    const std::pair<const char *, HtmlAttr> words[] = {{"name", HtmlAttr::Name},
                                                       {"value", HtmlAttr::Value},
                                                       {"type", HtmlAttr::Type},
                                                       {"method", HtmlAttr::Method},
                                                       {"action", HtmlAttr::Action}};
    // Attributes as pages write them: each word in two cases, quoted both ways, unquoted,
    // with blanks around "=", and attributes the expressions must pass over.
    std::vector<std::string> attributes;
    for (const std::string name : {"name", "VALUE", "Type", "method", "action", "id", "class"})
        for (const std::string value : {"\"a b\"", "'x.cgi?q'", "post", "\"\"", " = \"/p\""})
            attributes.push_back(" " + name + (value[0] == ' ' ? value : "=" + value));
    AttrExprs exprs;
    long compared = 0, found = 0;
    for (const std::string &a : attributes)
        for (const std::string &b : attributes)
            for (const std::string sep : {" ", "\n\t"}) {
                const std::string attrs = a + sep + b + " ";
                for (const auto &[word, attr] : words) {
                    const auto want = exprs.Match(attrs, word);
                    EXPECT_EQ(TokenizerValue(attrs, attr), want) << word << " in " << attrs;
                    ++compared;
                    found += want.has_value();
                }
            }
    // The table reaches both outcomes.
    EXPECT_GT(found, compared / 4);
    EXPECT_LT(found, compared);
}

// Where the tokenizer reads as a browser and the expressions do not.
TEST(AttrDiff, WhereTheExpressionsDifferTheBrowserRules) {
    struct Case {
        const char *attrs;
        const char *word;
        HtmlAttr attr;
        std::optional<std::string> browser;
        ValueEnd end = ValueEnd::Blank;
    };
    const Case cases[] = {
        {" username=\"u\" name=\"n\" ", "name", HtmlAttr::Name, "n"},
        {" value=1 ", "value", HtmlAttr::Value, "1", ValueEnd::Any},  // an option's value
        {" title=\"a name=b\" ", "name", HtmlAttr::Name, std::nullopt},
        {" name=\"a\"b\" ", "name", HtmlAttr::Name, "a"},
        {" name=a value=\"x y\"z ", "value", HtmlAttr::Value, "x y"},
    };
    AttrExprs exprs;
    for (const Case &c : cases) {
        EXPECT_EQ(TokenizerValue(c.attrs, c.attr), c.browser) << c.attrs;
        EXPECT_NE(exprs.Match(c.attrs, c.word, c.end), c.browser) << c.attrs;
    }
}

// Addresses typed by hand are still joined by the expression's rule for "https?://".
TEST(AttrDiff, HttpSchemeAgreesWithTheExpression) {
    AttrExprs exprs;
    const std::string tokens[] = {"http", "HTTPS", "Http", "s", "S", "://", ":/", "/", ":", "x"};
    long mismatches = 0, found = 0;
    std::vector<std::size_t> idx;
    for (std::size_t len = 0; len <= 5; ++len) {
        idx.assign(len, 0);
        for (;;) {
            std::string text;
            for (const std::size_t i : idx)
                text += tokens[i];
            const SchemeHit want = exprs.HttpScheme(text), got = FindHttpScheme(text);
            found += want.len != 0;
            if ((want.len != got.len || (want.len && want.pos != got.pos)) && ++mismatches <= 20)
                ADD_FAILURE() << "\"" << text << "\": PCRE2 " << want.pos << "/" << want.len
                              << ", matcher " << got.pos << "/" << got.len;
            std::size_t d = 0;
            while (d < len && ++idx[d] == std::size(tokens))
                idx[d++] = 0;
            if (d == len)
                break;
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(found, 0);
}

}  // namespace
