// fuzz-extract [N] [SEED]: sends N generated pages (random mixes of the scanner's markers,
// attributes, quotes, blanks, line breaks, character references, bytes 0 to 255 and
// unclosed tags) through the page scanner and checks what must hold for any page: no
// crash, every element named, options at most 100 bytes, forms where "<form" is, and the
// one-pass attribute matcher giving what PCRE2 gives for the attribute expressions on
// every tag and option text of the page. Exits 1 at the first page that breaks a rule and
// writes it to fuzz-extract-fail.html.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "extract/attrexpr.h"
#include "extract/attrmatch.h"
#include "extract/formscan.h"
#include "extract/textscan.h"

namespace {

const char *const kFragments[] = {
    "<form",
    "<FORM",
    "</form>",
    "</FORM >",
    "<input",
    "<INPUT",
    "<select",
    "</select>",
    "<option",
    "<OPTION",
    "</option>",
    "<optgroup",
    "</optgroup>",
    "<textarea",
    "</textarea>",
    "<!--",
    "-->",
    ">",
    "/>",
    "<",
    "<b>",
    " name=",
    " NAME = ",
    " username=",
    " value=",
    " VALUE =",
    " type=",
    " method=",
    " action=",
    " selected",
    " checked",
    "\"",
    "'",
    "=",
    " ",
    "  ",
    "\t",
    "\r\n",
    "\n",
    "\v",
    "a",
    "text",
    "hidden",
    "Radio",
    "email",
    "post",
    "GET",
    "/x.cgi",
    "save.php",
    "http://h/",
    "HTTPS://",
    "&amp;",
    "&#x41;",
    "&nbsp;",
    "&#1114112;",
    "&lt",
    "&",
    "\xC3\xA9",
    "\xE2\x82\xAC",
    "\xA0",
    "\x00",
    "a b",
};

const char *const kPageUrls[] = {
    "http://host/dir/page.html?x=1", "https://h", "http://h?a=/b", "", "ftp://x/y", "HTTP://H/A/"};

// One attribute as pages write it, well or badly: blanks of every kind around "=", either
// quote, a missing or doubled quote, an empty value, a name that ends in a searched word.
std::string MakeAttribute(std::mt19937_64 &rng) {
    static const char *const kNames[] = {"name",   "NAME",     "value",      "type",     "method",
                                         "action", "username", "data-value", "selected", "x"};
    static const char *const kBlanks[] = {"", " ", "\t", "\n", "\r\n", "\v", "\f", "  "};
    static const char *const kQuotes[] = {"", "", "\"", "'"};
    static const char *const kValues[] = {"",     "v",    "a b",   "post",    "hidden",
                                          "it's", "x\"y", "&amp;", "\xC3\xA9"};
    auto blank = [&rng] { return std::string(kBlanks[rng() % std::size(kBlanks)]); };
    std::string a = blank() + (rng() % 8 ? " " : "") + kNames[rng() % std::size(kNames)];
    if (rng() % 6 == 0)
        return a;  // a bare attribute
    const std::string open = kQuotes[rng() % std::size(kQuotes)];
    const std::string close = rng() % 5 ? open : kQuotes[rng() % std::size(kQuotes)];
    return a + blank() + "=" + blank() + open + kValues[rng() % std::size(kValues)] + close +
           blank();
}

std::string MakePage(std::mt19937_64 &rng) {
    std::string page;
    const int pieces = static_cast<int>(rng() % 160);
    for (int i = 0; i < pieces; ++i) {
        const unsigned pick = rng() % 100;
        if (pick < 20) {
            page += MakeAttribute(rng);
        } else if (pick < 80) {
            const std::string f = kFragments[rng() % std::size(kFragments)];
            page += f.empty() ? std::string(1, '\0') : f;
        } else if (pick < 92) {
            page += static_cast<char>(rng() % 256);
        } else if (pick < 97) {
            // A long run, past the option limit, of letters, blanks or two-byte characters.
            const std::string unit = rng() % 3 == 0 ? "\xC3\xA9" : rng() % 2 ? "x" : " ";
            const int n = 40 + static_cast<int>(rng() % 120);
            for (int k = 0; k < n; ++k)
                page += unit;
        } else {
            // A whole well-formed form, so that real fields turn up often.
            page +=
                "<form method=post action=\"/a\"><input type=hidden name=\"h\" value='v'>"
                "<select name=s><option value=\"1\">One<option selected>Two</select>"
                "<textarea name=t></textarea></form>";
        }
    }
    return page;
}

std::string Escaped(const std::string &s) {
    std::string out;
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u >= 127) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

struct Counts {
    long forms = 0, elements = 0, options = 0, diffs = 0, skipped = 0;
};

using Expr = std::pair<const char *, ValueEnd>;

// Compares the matcher with PCRE2 for the expressions the scanner runs on such a text.
void Differential(AttrExprs &exprs, const std::string &attrs, const std::vector<Expr> &list,
                  Counts &counts) {
    for (const auto &[word, end] : list) {
        std::optional<std::string> want;
        try {
            want = exprs.Match(attrs, word, end);
        } catch (const std::runtime_error &) {
            ++counts.skipped;  // PCRE2 hit its match limit: nothing to compare with
            continue;
        }
        const auto got = MatchAttr(attrs, word, end);
        ++counts.diffs;
        if (want.has_value() != got.has_value() || (want && *want != *got))
            throw std::runtime_error(
                AttrExprs::Expression(word, end) + " on \"" + Escaped(attrs) + "\": PCRE2 " +
                (want ? "\"" + Escaped(*want) + "\"" : "no match") + ", matcher " +
                (got ? "\"" + Escaped(std::string(*got)) + "\"" : "no match"));
    }
}

void Require(bool ok, const std::string &what) {
    if (!ok)
        throw std::runtime_error(what);
}

void CheckPage(AttrExprs &exprs, const std::string &page, const std::string &url, Counts &counts) {
    const std::vector<PageForm> forms = ListForms(page, url);
    std::size_t last = 0;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const PageForm &form = forms[i];
        Require(FindNoCase(page, "<form", form.pos) == form.pos, "a form not at a \"<form\"");
        Require(i == 0 || form.pos > last, "forms out of page order");
        last = form.pos;
        Require(form.ListText() == form.method + ": " + form.action, "list text");
        const FormTarget target = TargetOf(form, url);
        Require(target.met >= 0 && target.met <= 2, "method code");
        const PageForm *found = FindForm(forms, url, target.action, target.met ? target.met : 1);
        Require(found && found <= &form, "a form not found by its own target");
        for (const FormElement &e : ReadFormElements(page, form)) {
            ++counts.elements;
            Require(!e.name.empty(), "an element without a name");
            Require(e.flg >= 0 && e.flg < static_cast<int>(kKindNames.size()), "kind");
            Require(e.options.empty() || e.flg == KindSelect, "options of a non-select");
            for (const ElementOption &o : e.options) {
                ++counts.options;
                Require(o.onam.size() <= kOptionMax && o.oval.size() <= kOptionMax,
                        "an option over 100 bytes");
                Require(!o.oval.empty() || o.onam.empty(), "an option value left empty");
            }
            CurrentValue(e);
        }
    }
    counts.forms += static_cast<long>(forms.size());

    // The attribute texts of every tag the scanner reads, and every option text.
    const Expr name{"name", ValueEnd::Blank}, value{"value", ValueEnd::Blank},
        type{"type", ValueEnd::Blank}, method{"method", ValueEnd::Blank},
        action{"action", ValueEnd::Blank}, optionValue{"value", ValueEnd::Any};
    const std::pair<const char *, std::vector<Expr>> tags[] = {{"<form", {method, action}},
                                                               {"<input", {name, value, type}},
                                                               {"<select", {name}},
                                                               {"<textarea", {name}}};
    for (const auto &[marker, list] : tags) {
        std::size_t pos = 0;
        std::string_view inner;
        while (FindTag(page, marker, pos, ">", inner))
            Differential(exprs, std::string(inner), list, counts);
    }
    for (std::size_t lt = FindNoCase(page, "<option"); lt != std::string::npos;
         lt = FindNoCase(page, "<option", lt + 1)) {
        const std::size_t next = page.find('<', lt + 1);
        const auto chunk = std::string_view(page).substr(lt + 1, next - lt - 1);
        Differential(exprs, NormalizeSpaces(chunk), {optionValue}, counts);
    }
    for (const std::string &text : {url, page}) {
        const SchemeHit want = exprs.HttpScheme(text), got = FindHttpScheme(text);
        Require(want.len == got.len && (!want.len || want.pos == got.pos), "https?:// differs");
    }
}

}  // namespace

int main(int argc, char *argv[]) {
    if (argc > 3 ||
        (argc > 1 && std::string(argv[1]).find_first_not_of("0123456789") != std::string::npos)) {
        std::fprintf(stderr, "usage: fuzz-extract [N] [SEED]   (defaults: 10000 1)\n");
        return 2;
    }
    const long n = argc > 1 ? std::atol(argv[1]) : 10000;
    const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    AttrExprs exprs;
    Counts counts;
    for (long i = 0; i < n; ++i) {
        // Each page has its own generator, so a page is the same whatever N is.
        std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ULL + static_cast<unsigned long long>(i));
        const std::string page = MakePage(rng);
        const std::string url = kPageUrls[rng() % std::size(kPageUrls)];
        try {
            CheckPage(exprs, page, url, counts);
        } catch (const std::exception &e) {
            std::ofstream("fuzz-extract-fail.html", std::ios::binary) << page;
            std::fprintf(stderr, "fuzz-extract: page %ld (seed %llu, URL \"%s\"): %s\n", i, seed,
                         url.c_str(), e.what());
            std::fprintf(stderr, "the page is in fuzz-extract-fail.html\n");
            return 1;
        }
    }
    std::printf(
        "fuzz-extract: %ld pages, seed %llu: %ld forms, %ld elements, %ld options, "
        "%ld differential checks (%ld skipped): all rules hold\n",
        n, seed, counts.forms, counts.elements, counts.options, counts.diffs, counts.skipped);
    return 0;
}
