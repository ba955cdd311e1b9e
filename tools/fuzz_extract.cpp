// fuzz-extract [N] [SEED]: sends N generated pages (random mixes of tags the scanner
// reads, comments, scripts, styles, templates, attributes in every quoting, white space,
// character references, bytes 0 to 255 and tags left open) through the page scanner and
// checks what must hold for any page: no crash; the page read once; forms where a "<form"
// tag is, in page order; every element named and of a known kind, with options only where
// options belong, at most 100 bytes each, and the chosen option among them; at most one
// pressed button per form; every text well-formed UTF-8; targets and image addresses
// that read back as themselves; every form's entries encodable in each encoding type. On tags
// written the way the first scanner's attribute expressions read them (quoted or unquoted values
// without quotes, "=" or ">" inside) the tokenizer must read what PCRE2 reads with those
// expressions, and "https?://" must be found where PCRE2 finds it. Exits 1 at the first
// page that breaks a rule and writes it to fuzz-extract-fail.html.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/elementflags.h"
#include "app/upublic.h"
#include "engine/entrylist.h"
#include "engine/formencode.h"
#include "extract/ascii.h"
#include "extract/attrexpr.h"
#include "extract/charset.h"
#include "extract/formscan.h"
#include "extract/htmltokenizer.h"
#include "extract/urlbase.h"
#include "extract/urlresolve.h"

namespace {

// Many tags lack their ">", so the pieces that follow land inside or outside a tag by chance.
// "&#1114112;" is one above the highest Unicode code point, 10FFFF hex. Pieces are picked by a
// number modulo the array size, so adding or removing one changes the pages that a seed gives.
const char *const kFragments[] = {"<form",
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
                                  "<button",
                                  "</button>",
                                  "<label",
                                  "</label>",
                                  "<fieldset disabled>",
                                  "</fieldset>",
                                  "<legend>",
                                  "</legend>",
                                  "<datalist>",
                                  "</datalist>",
                                  "<template>",
                                  "</template>",
                                  "<script>",
                                  "</script>",
                                  "<!--",
                                  "-->",
                                  "<style>",
                                  "</style>",
                                  "<title>",
                                  "</title>",
                                  "<noscript>",
                                  "<table>",
                                  "<tr>",
                                  "<td>",
                                  "</td>",
                                  "</table>",
                                  "<div>",
                                  "</div>",
                                  "<p>",
                                  "<base href=",
                                  "<img src=captcha.png alt='security code'>",
                                  "<IMG",
                                  " src=",
                                  " alt=",
                                  " class=",
                                  "<meta charset=",
                                  ">",
                                  "/>",
                                  "<",
                                  "</",
                                  "<!",
                                  "<?x>",
                                  "<b>",
                                  " name=",
                                  " NAME = ",
                                  " value=",
                                  " VALUE =",
                                  " type=",
                                  " method=",
                                  " action=",
                                  " form=",
                                  " id=",
                                  " for=",
                                  " selected",
                                  " checked",
                                  " disabled",
                                  " multiple",
                                  " formaction=",
                                  " enctype=",
                                  " accept-charset=",
                                  "\"",
                                  "'",
                                  "=",
                                  " ",
                                  "  ",
                                  "\t",
                                  "\r\n",
                                  "\n",
                                  "\r",
                                  "\f",
                                  "a",
                                  "text",
                                  "hidden",
                                  "Radio",
                                  "checkbox",
                                  "submit",
                                  "image",
                                  "file",
                                  "range",
                                  "number",
                                  "email",
                                  "post",
                                  "GET",
                                  "dialog",
                                  "multipart/form-data",
                                  "text/plain",
                                  "/x.cgi",
                                  "save.php",
                                  "../up",
                                  "//h2/p",
                                  "?q=1",
                                  "#f",
                                  "http://h/",
                                  "HTTPS://",
                                  "&amp;",
                                  "&#x41;",
                                  "&nbsp;",
                                  "&#1114112;",
                                  "&lt",
                                  "&notin;",
                                  "&",
                                  "\xC3\xA9",
                                  "\xE2\x82\xAC",
                                  "\xA0",
                                  "\xFF",
                                  "a b",
                                  "windows-1252",
                                  "utf-8",
                                  "shift_jis"};

// Base addresses whose parts are easy to split wrongly: no path at all, a slash that belongs to
// the query, capitals with a port, colons inside an IPv6 host, and a fragment.
const char *const kPageUrls[] = {"http://host/dir/page.html?x=1",
                                 "https://h",
                                 "http://h?a=/b",
                                 "HTTP://H:80/A/",
                                 "http://[::1]:8080/p#frag",
                                 "http://xn--e-9ga.test/"};

// Covers no header, a header without a charset, plain and quoted names, and an unknown name.
// CheckPage requires the scan to name an encoding in each case.
const char *const kContentTypes[] = {"", "text/html", "text/html; charset=windows-1252",
                                     "text/html; charset=\"utf-8\"", "text/html;charset=bogus"};

// One attribute as pages write it, well or badly.
std::string MakeAttribute(std::mt19937_64 &rng) {
    // "username" ends in "name", so a reader that looks for the word without checking where it
    // starts would take the wrong attribute.
    static const char *const kNames[] = {"name",     "NAME", "value", "type", "method",   "action",
                                         "username", "id",   "for",   "form", "selected", "x"};
    static const char *const kBlanks[] = {"", " ", "\t", "\n", "\r\n", "\f", "  "};
    // The empty string is listed twice, so half of the picks are unquoted.
    static const char *const kQuotes[] = {"", "", "\"", "'"};
    // Some values hold a blank, a quote or ">", which can end the value early, depending on the
    // quotes around it.
    static const char *const kValues[] = {"",     "v",     "a b",      "post", "hidden", "it's",
                                          "x\"y", "&amp;", "\xC3\xA9", "f1",   "radio",  "a>b"};
    auto blank = [&rng] { return std::string(kBlanks[rng() % std::size(kBlanks)]); };
    // One time in eight the extra space is left out; if the drawn blank is empty too, the name
    // touches whatever stands before it.
    std::string a = blank() + (rng() % 8 ? " " : "") + kNames[rng() % std::size(kNames)];
    // One attribute in six is a bare name with no "=".
    if (rng() % 6 == 0)
        return a;
    const std::string open = kQuotes[rng() % std::size(kQuotes)];
    // One time in five the closing quote is drawn anew and may not match. A value opened with a
    // double quote and closed with a single one runs on into the next pieces of the page.
    const std::string close = rng() % 5 ? open : kQuotes[rng() % std::size(kQuotes)];
    return a + blank() + "=" + blank() + open + kValues[rng() % std::size(kValues)] + close +
           blank();
}

std::string MakePage(std::mt19937_64 &rng) {
    std::string page;
    // Gives 0 to 199 pieces, so an empty page is possible too.
    const int pieces = static_cast<int>(rng() % 200);
    for (int i = 0; i < pieces; ++i) {
        // Out of 100 picks, about 20 are attributes, 62 fragments, 10 single bytes, 4 long runs
        // and 4 whole forms.
        const unsigned pick = rng() % 100;
        if (pick < 20) {
            page += MakeAttribute(rng);
        } else if (pick < 82) {
            page += kFragments[rng() % std::size(kFragments)];
        } else if (pick < 92) {
            // NUL is among these bytes; std::string keeps it as an ordinary character.
            page += static_cast<char>(rng() % 256);
        } else if (pick < 96) {
            // A long run, past the option limit, of letters, blanks or two-byte characters.
            const std::string unit = rng() % 3 == 0 ? "\xC3\xA9" : rng() % 2 ? "x" : " ";
            // Gives 40 to 199 units: up to 199 bytes of letters or blanks, or 80 to 398 bytes of
            // two-byte characters. Runs therefore fall on both sides of the 100-byte limit, and a
            // cut at the limit can land inside a character, which the UTF-8 check on options would
            // catch.
            const int n = 40 + static_cast<int>(rng() % 160);
            for (int k = 0; k < n; ++k)
                page += unit;
        } else {
            // A whole well-formed form, so that real fields turn up often.
            page +=
                "<form method=post action=\"/a\"><input type=hidden name=\"h\" value='v'>"
                "<label>L <input name=t></label><input type=radio name=r value=1 checked>"
                "<input type=radio name=r value=2><input type=checkbox name=c>"
                "<select name=s><option value=\"1\">One<option selected>Two</select>"
                "<textarea name=t>\nx</textarea><button name=b>B</button></form>";
        }
    }
    return page;
}

// Makes a tag readable in an error message: control and non-ASCII bytes become "\xNN", so a
// two-byte e-acute prints as \xC3\xA9. A backslash is left as it is, so the result is for reading
// and cannot be turned back with certainty.
std::string Escaped(const std::string &s) {
    std::string out;
    for (const char c : s) {
        // Where char is signed, byte C3 would be negative and print as FFFFFFC3; the cast keeps it
        // in 0 to 255.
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

// Totals over the whole run, used only for the last line of output. The field diffs counts
// comparisons made, not differences found; skipped counts the words for which the expression side
// threw.
struct Counts {
    long forms = 0, elements = 0, options = 0, images = 0, diffs = 0, skipped = 0;
};

// Throws instead of returning a result, so a broken rule at any depth goes straight to the handler
// in main, which has the page and its seed at hand.
void Require(bool ok, const std::string &what) {
    if (!ok)
        throw std::runtime_error(what);
}

// Clears the five lowest bits and the four named flags; any bit left over makes the result false.
// A flag that extraction newly sets must be added to this mask, or CheckElement will reject it.
bool IsKeptFlag(long long flg) {
    const long long allowed = 31 | FlagMask(kFlagToggle) | FlagMask(kFlagOn) |
                              FlagMask(kFlagSubmitter) | FlagMask(kFlagPressed);
    return (flg & ~allowed) == 0;
}

void CheckElement(const FormElement &e, Counts &counts) {
    ++counts.elements;
    const long long kind = GetBits(e.flg, 1, kElementKindBits);
    // The kind comes from a bit field that can hold more than the known kinds, so it is compared
    // with the size of the name table.
    Require(kind >= 0 && kind < static_cast<long long>(kKindNames.size()), "kind");
    Require(IsKeptFlag(e.flg), "a flag bit extraction never sets");
    // In HTML an image button without a name still sends its x and y when pressed, so this is the
    // one case where an empty name is allowed.
    const bool pressedImage = kind == KindImage && GetBit(e.flg, kFlagPressed);
    Require(!e.name.empty() || pressedImage, "an element without a name");
    Require(e.options.empty() || kind == KindSelect || kind == KindRadio,
            "options of an element that has none");
    // Between two single bits, "<=" means "implies": the only pair that fails is 1 on the left
    // with 0 on the right.
    Require(GetBit(e.flg, kFlagOn) <= GetBit(e.flg, kFlagToggle), "on without toggle");
    Require(GetBit(e.flg, kFlagPressed) <= GetBit(e.flg, kFlagSubmitter),
            "pressed without submitter");
    for (const std::string *s :
         {&e.name, &e.value, &e.id, &e.label, &e.placeholder, &e.ariaLabel, &e.title})
        Require(IsValidUtf8(*s), "a text that is not UTF-8");
    int selected = 0;
    for (const ElementOption &o : e.options) {
        ++counts.options;
        Require(o.onam.size() <= kOptionMax && o.oval.size() <= kOptionMax,
                "an option over 100 bytes");
        Require(IsValidUtf8(o.onam) && IsValidUtf8(o.oval), "an option that is not UTF-8");
        if (o.selected) {
            ++selected;
            // Keeps the two records of the choice in step: if the option "Two" is marked as
            // chosen, the element's own value must be "Two" as well.
            Require(o.oval == e.value, "the chosen option is not the value");
        }
    }
    Require(selected <= 1, "two chosen options");
    // A select or radio group without kFlagToggle is one that sends, so it needs exactly one
    // chosen option. With the flag set, none is allowed, and the check above still forbids two.
    if ((kind == KindSelect || kind == KindRadio) && !GetBit(e.flg, kFlagToggle))
        Require(selected == 1, "a select that sends without a chosen option");
}

void CheckForm(const std::vector<PageForm> &forms, std::size_t i, const std::string &text,
               Counts &counts) {
    const PageForm &form = forms[i];
    // form.pos counts bytes in the decoded text, not in the raw page. A position past the end
    // makes substr throw std::out_of_range, which main reports like any broken rule.
    Require(EqualNoCase(std::string_view(text).substr(form.pos, 5), "<form"),
            "a form not at a \"<form\"");
    // Strictly rising positions also rule out two forms made from one tag.
    Require(i == 0 || form.pos > forms[i - 1].pos, "forms out of page order");
    Require(form.met == 1 || form.met == 2, "method code");
    Require(form.enctype.empty() || form.enctype == "multipart/form-data" ||
                form.enctype == "text/plain",
            "enctype");
    Require(form.charset != "UTF-8", "UTF-8 not written as \"\"");
    Require(!form.ListText().empty(), "list text");
    if (!form.target.empty()) {
        Require(form.target.find('#') == std::string::npos, "a target with a fragment");
        // Resolving against an empty base must change nothing, which shows that the target is
        // already complete and in its final spelling.
        Require(ResolveUrl({}, form.target) == form.target, "a target that reads otherwise");
    }
    // Two forms may share target and method, as when the ready-made form posting to "/a" turns up
    // twice. The search may then return the earlier one, so the test is "this form or one before
    // it", not equality. The pointers can be compared because both point into the same vector.
    const PageForm *found = FindForm(forms, TargetOf(form).action, form.met);
    Require(found && found <= &form, "a form not found by its own target");
    int pressed = 0;
    // Copies name, value and flags, the parts from which the entry list is built, so the encoders
    // below run on what was really extracted.
    std::vector<StoredElement> stored;
    for (const FormElement &e : form.elements) {
        CheckElement(e, counts);
        pressed += GetBit(e.flg, kFlagPressed);
        stored.push_back({e.name, e.value, e.flg});
    }
    Require(pressed <= 1, "two pressed buttons");
    for (const FormImage &image : form.images) {
        ++counts.images;
        Require(image.src.find('#') == std::string::npos, "an image address with a fragment");
        Require(ResolveUrl({}, image.src) == image.src, "an image address that reads otherwise");
        for (const std::string *t : {&image.alt, &image.id, &image.cls})
            Require(IsValidUtf8(*t), "an image text that is not UTF-8");
    }
    const std::vector<FormEntry> entries = BuildEntryList(stored);
    const std::string query = EncodeFormQuery(entries, form.charset);
    // Letters, digits and "*-._" stand for themselves, "+" is a blank, "%" starts an escaped byte,
    // and "&" and "=" separate entries. Any other byte means that something went out unescaped.
    for (const char c : query)
        Require(std::isalnum(static_cast<unsigned char>(c)) ||
                    std::string("*-._+%&=").find(c) != std::string::npos,
                "a query byte that urlencoding never writes");
    // The results are dropped: these two calls pass if they do not throw.
    EncodeFormBody(entries, FormEnctype::Multipart, form.charset, "B");
    EncodeFormBody(entries, FormEnctype::TextPlain, form.charset);
}

// A tag written the way the first scanner's expressions read it: attributes apart, values
// without quotes, "=", "&" or ">" inside, names none of which ends in another's word.
std::string MakePlainTag(std::mt19937_64 &rng) {
    // Names can repeat within a tag, also in another case, such as "name" and "NAME". Both readers
    // must then settle on the same one.
    static const char *const kNames[] = {"name",   "NAME",   "value", "Value", "type",
                                         "method", "action", "id",    "class", "size"};
    static const char *const kValues[] = {"v",        "a b",  "post", "hidden", "x.cgi?a",
                                          "\xC3\xA9", "/p/q", "1",    "text"};
    static const char *const kBlanks[] = {" ", "\t", "\n", "\r\n", "  "};
    std::string inner;
    const int n = 1 + static_cast<int>(rng() % 5);
    for (int i = 0; i < n; ++i) {
        std::string value = kValues[rng() % std::size(kValues)];
        const int quote = static_cast<int>(rng() % 3);
        // An unquoted value ends at a blank, so "a b" would leave "b" behind as a separate
        // attribute; it is replaced by "v".
        if (quote == 0 && value.find(' ') != std::string::npos)
            value = "v";
        const std::string q = quote == 1 ? "\"" : quote == 2 ? "'" : "";
        // The leading blank keeps each attribute apart from the one before it. One time in four
        // the "=" has a space on both sides.
        inner += std::string(kBlanks[rng() % std::size(kBlanks)]) +
                 kNames[rng() % std::size(kNames)] + (rng() % 4 ? "=" : " = ") + q + value + q;
    }
    // The last blank ends an unquoted last value; the expressions need it, since they are given
    // this text without the closing ">".
    return inner + kBlanks[rng() % std::size(kBlanks)];
}

// Reads the same attributes twice, with the tokenizer and with the PCRE2 expressions, and throws
// on the first word where the two differ. The expressions get only the inside of the tag, while
// the tokenizer needs a whole one.
void Differential(AttrExprs &exprs, const std::string &inner, Counts &counts) {
    const std::string tag = "<input" + inner + ">";
    HtmlTokenizer tok(tag);
    HtmlToken t;
    tok.Next(t);
    Require(t.kind == HtmlToken::StartTag, "a plain tag not read as one");
    const std::pair<const char *, HtmlAttr> words[] = {{"name", HtmlAttr::Name},
                                                       {"value", HtmlAttr::Value},
                                                       {"type", HtmlAttr::Type},
                                                       {"method", HtmlAttr::Method},
                                                       {"action", HtmlAttr::Action}};
    for (const auto &[word, attr] : words) {
        std::optional<std::string> want;
        try {
            want = exprs.Match(inner, word, ValueEnd::Blank);
        } catch (const std::runtime_error &) {
            // The expression gave no answer, so there is nothing to compare. The word is counted
            // and not treated as a failure.
            ++counts.skipped;
            continue;
        }
        const std::string_view *a = t.Attribute(attr);
        // A null pointer means that the attribute is absent. The optional keeps that apart from an
        // attribute with an empty value, so the comparison below also catches a reader that
        // confuses the two.
        const std::optional<std::string> got =
            a ? std::optional<std::string>(std::string(*a)) : std::nullopt;
        ++counts.diffs;
        if (want != got)
            throw std::runtime_error(std::string(word) + " on \"" + Escaped(inner) + "\": PCRE2 " +
                                     (want ? "\"" + Escaped(*want) + "\"" : "none") +
                                     ", tokenizer " + (got ? "\"" + Escaped(*got) + "\"" : "none"));
    }
}

void CheckPage(AttrExprs &exprs, const std::string &page, const std::string &url,
               const std::string &contentType, Counts &counts) {
    ScanStats stats;
    const PageScan scan = ScanPage(page, url, contentType, &stats);
    // Decodes the page again with the same content type, because byte counts and form positions
    // refer to the decoded text. Its length can differ from the page's: byte FF read as
    // windows-1252 takes two bytes in UTF-8.
    const std::string text = DecodePage(page, contentType).text;
    Require(stats.scans == 1 && stats.bytes == text.size(), "the page not read exactly once");
    Require(scan.encoding.empty() == false, "no encoding");
    // Passes the whole vector and an index, since CheckForm also looks at the form before this one
    // and searches the full list.
    for (std::size_t i = 0; i < scan.forms.size(); ++i)
        CheckForm(scan.forms, i, text, counts);
    counts.forms += static_cast<long>(scan.forms.size());
    // The raw page is searched here, not the decoded text, so both searches also meet bytes that
    // are not valid UTF-8.
    for (const std::string &t : {url, page}) {
        const SchemeHit want = exprs.HttpScheme(t), got = FindHttpScheme(t);
        // A length of 0 means no match; the positions are compared only when there is one.
        Require(want.len == got.len && (!want.len || want.pos == got.pos), "https?:// differs");
    }
}

}  // namespace

int main(int argc, char *argv[]) {
    // N may hold digits only, so "-5" prints the usage text. Exit code 2 keeps a wrong call apart
    // from a broken rule, which gives 1. An N of 0 is accepted and checks no pages.
    if (argc > 3 ||
        (argc > 1 && std::string(argv[1]).find_first_not_of("0123456789") != std::string::npos)) {
        std::fprintf(stderr, "usage: fuzz-extract [N] [SEED]   (defaults: 10000 1)\n");
        return 2;
    }
    const long n = argc > 1 ? std::atol(argv[1]) : 10000;
    const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    // Built once and used for every page, so the expressions are not set up again in each round.
    AttrExprs exprs;
    Counts counts;
    for (long i = 0; i < n; ++i) {
        // Each page has its own generator, so a page is the same whatever N is.
        std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ULL + static_cast<unsigned long long>(i));
        // The page, URL, content type and plain tag are drawn from one generator in this order;
        // moving or adding a draw changes what a seed gives. Pages count from 0, so seeing page 7
        // again takes the same seed and an N of at least 8.
        const std::string page = MakePage(rng);
        const std::string url = kPageUrls[rng() % std::size(kPageUrls)];
        const std::string contentType = kContentTypes[rng() % std::size(kContentTypes)];
        const std::string plain = MakePlainTag(rng);
        // One handler serves both checks, and the plain tag is only tried once the page has
        // passed.
        try {
            CheckPage(exprs, page, url, contentType, counts);
            Differential(exprs, plain, counts);
        } catch (const std::exception &e) {
            // Binary mode keeps "\r\n" and all other bytes as generated. The temporary stream
            // closes at the end of this statement, so the file is written before the messages
            // appear. If the plain tag failed, the input to look at is the escaped text in the
            // message, not this page.
            std::ofstream("fuzz-extract-fail.html", std::ios::binary) << page;
            std::fprintf(stderr,
                         "fuzz-extract: page %ld (seed %llu, URL \"%s\", type \"%s\"): %s\n", i,
                         seed, url.c_str(), contentType.c_str(), e.what());
            std::fprintf(stderr, "the page is in fuzz-extract-fail.html\n");
            return 1;
        }
    }
    // Reached only when every page passed. The totals show how much was really exercised: a run
    // with few forms or many skipped comparisons proves little.
    std::printf(
        "fuzz-extract: %ld pages, seed %llu: %ld forms, %ld elements, %ld options, %ld images, "
        "%ld differential checks (%ld skipped): all rules hold\n",
        n, seed, counts.forms, counts.elements, counts.options, counts.images, counts.diffs,
        counts.skipped);
    return 0;
}
