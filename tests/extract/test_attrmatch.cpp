// The one-pass attribute matcher against PCRE2 running the attribute expressions as
// written, over a large generated table of tag texts.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "extract/attrexpr.h"
#include "extract/attrmatch.h"

namespace {

// Makes a generated text readable in a failure message: control bytes, bytes from 127 up and the
// backslash come out as \xNN, so that an escape can't be confused with a literal backslash in the
// text.
std::string Escaped(std::string_view s) {
    std::string out;
    for (const char c : s) {
        // Where plain char is signed, byte 0xA0 would be negative, pass for a control byte and
        // print with leading FFs. As unsigned it is 160 and prints as \xA0.
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u >= 127 || c == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

// Changes ASCII letters only, whatever the locale, so "data-" hyphens and raw bytes stay as they
// are.
std::string Upper(std::string s) {
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Pieces a tag's attribute text is made of: the word in two cases and as the end of a
// longer name, blanks and line breaks of every kind, "=", both quotes, values with and
// without blanks, a byte above 127, and characters that end tags.
std::vector<std::string> Tokens(const std::string &word) {
    return {word, Upper(word), "data-" + word, " ",    "\t",   "\r\n", "=", "\"",
            "'",  "v",         "a b",          "\v\f", "\xA0", "/>"};
}

// Counts for one expression. The kinds overlap: an empty value matched in a text that holds two
// double quotes in a row adds to both empty and quoted.
struct Tally {
    long texts = 0, matched = 0, quoted = 0, empty = 0, mismatches = 0;
};

// Runs both matchers on one text and adds the outcome to tally. PCRE2's answer is the wanted one,
// and it alone feeds the outcome counts.
void Compare(AttrExprs &exprs, const std::string &attrs, const std::string &word, ValueEnd end,
             Tally &tally) {
    const auto want = exprs.Match(attrs, word, end);
    const auto got = MatchAttr(attrs, word, end);
    ++tally.texts;
    if (want) {
        ++tally.matched;
        tally.empty += want->empty();
        // A rough count for coverage only: it looks for the value between double quotes anywhere
        // in the text, not at the place of the match.
        tally.quoted += want->size() + 2 <= attrs.size() &&
                        attrs.find("\"" + *want + "\"") != std::string::npos;
    }
    const bool same = want.has_value() == got.has_value() && (!want || *want == *got);
    // Only the first 20 mismatches of a tally are printed. The rest are still counted, so the
    // caller must check that mismatches is 0.
    if (!same && ++tally.mismatches <= 20)
        ADD_FAILURE() << AttrExprs::Expression(word, end) << " on \"" << Escaped(attrs)
                      << "\": PCRE2 " << (want ? "\"" + Escaped(*want) + "\"" : "no match")
                      << ", matcher "
                      << (got ? "\"" + Escaped(std::string(*got)) + "\"" : "no match");
}

// "value" is listed with both endings, since the ending changes the expression that is run.
const std::pair<std::string, ValueEnd> kExpressions[] = {
    {"method", ValueEnd::Blank}, {"action", ValueEnd::Blank}, {"name", ValueEnd::Blank},
    {"value", ValueEnd::Blank},  {"type", ValueEnd::Blank},   {"value", ValueEnd::Any},
};

TEST(AttrMatch, EveryShortTokenSequenceAgreesWithTheExpressions) {
    AttrExprs exprs;
    for (const auto &[word, end] : kExpressions) {
        const std::vector<std::string> tokens = Tokens(word);
        const std::size_t k = tokens.size();
        Tally tally;
        // Every sequence of up to four tokens.
        std::vector<std::size_t> idx;
        // With 14 tokens this makes 1 + 14 + 196 + 2744 + 38416 = 41371 texts for each expression,
        // the empty text included.
        for (std::size_t len = 0; len <= 4; ++len) {
            idx.assign(len, 0);
            for (;;) {
                std::string attrs;
                for (const std::size_t i : idx)
                    attrs += tokens[i];
                Compare(exprs, attrs, word, end, tally);
                // Counts idx up like an odometer with its first digit fastest: {13, 0} becomes {0,
                // 1}. After {13, 13} the carry runs off the end, d equals len and this length is
                // done. For length 0 that happens after the one empty text.
                std::size_t d = 0;
                while (d < len && ++idx[d] == k)
                    idx[d++] = 0;
                if (d == len)
                    break;
            }
        }
        EXPECT_EQ(tally.mismatches, 0) << word;
        // The table reaches every outcome: no match, empty, quoted and unquoted values.
        EXPECT_GT(tally.matched, tally.texts / 20) << word;
        EXPECT_LT(tally.matched, tally.texts) << word;
        EXPECT_GT(tally.empty, 0) << word;
        EXPECT_GT(tally.quoted, 0) << word;
    }
}

TEST(AttrMatch, LongRandomTextsAgreeWithTheExpressions) {
    AttrExprs exprs;
    // The fixed seed gives the same texts on each run, so a mismatch can be repeated. The
    // generator runs on from one expression to the next, so reordering kExpressions changes the
    // texts each one gets.
    std::mt19937 rng(20261214);
    for (const auto &[word, end] : kExpressions) {
        const std::vector<std::string> tokens = Tokens(word);
        Tally tally;
        for (int n = 0; n < 40000; ++n) {
            std::string attrs;
            // From 5 to 24 pieces, starting where the exhaustive test stops.
            const int len = 5 + static_cast<int>(rng() % 20);
            for (int i = 0; i < len; ++i) {
                // Now and then a raw byte of any value instead of a token.
                if (rng() % 6 == 0)
                    attrs += static_cast<char>(rng() % 256);
                else
                    attrs += tokens[rng() % tokens.size()];
            }
            Compare(exprs, attrs, word, end, tally);
        }
        EXPECT_EQ(tally.mismatches, 0) << word;
        EXPECT_GT(tally.matched, 0) << word;
    }
}

TEST(AttrMatch, HttpSchemeAgreesWithTheExpression) {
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
            // A length of 0 means no match, and the positions are then not compared.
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
    // Without a match in the table, two matchers that find nothing would agree and pass.
    EXPECT_GT(found, 0);
}

}  // namespace
