#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extract/formscan.h"

namespace {

const std::string kPage = "http://host/dir/page.html?x=1";

// What a test expects of one element; options as (text, value) pairs.
struct Want {
    std::string name;
    std::string value;
    int flg;
    std::vector<std::pair<std::string, std::string>> options = {};
};

std::vector<std::pair<std::string, std::string>> Pairs(const FormElement &e) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const ElementOption &o : e.options)
        out.emplace_back(o.onam, o.oval);
    return out;
}

void ExpectElements(const std::vector<FormElement> &got, const std::vector<Want> &want,
                    const std::string &page) {
    ASSERT_EQ(got.size(), want.size()) << page;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].name, want[i].name) << page;
        EXPECT_EQ(got[i].value, want[i].value) << page << " element " << want[i].name;
        EXPECT_EQ(got[i].flg, want[i].flg) << page << " element " << want[i].name;
        EXPECT_EQ(Pairs(got[i]), want[i].options) << page << " element " << want[i].name;
    }
}

// The only form of a page, read the way the website dialog reads it.
std::vector<FormElement> OnlyForm(const std::string &page) {
    const auto forms = ListForms(page, kPage);
    EXPECT_EQ(forms.size(), 1u) << page;
    return forms.empty() ? std::vector<FormElement>{} : ReadFormElements(page, forms[0]);
}

TEST(FormScan, OneFormGivesItsTargetAndNamedInputs) {
    const std::string page =
        "<html><body><h1>Add</h1>\n"
        "<form method=\"post\" action=\"save.php\">\n"
        "  <input type=\"text\" name=\"title\" value=\"A title\">\n"
        "  <input type='hidden' name='sid' value='42'/>\n"
        "  <input type=\"PASSWORD\" name=\"pw\">\n"
        "  <input name=\"plain\" value=\"p\">\n"
        "  <input type=\"email\" name=\"mail\">\n"
        "  <input type=\"\" name=\"emptytype\">\n"
        "  <input type=\"radio\" name=\"r\" value=\"1\" checked>\n"
        "  <input type=\"radio\" name=\"r\" value=\"2\">\n"
        "  <input type=\"submit\" value=\"Send\">\n"
        "</form></body></html>";
    const auto forms = ListForms(page, kPage);
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0].ListText(), "post: save.php");
    EXPECT_EQ(forms[0].pos, page.find("<form"));
    const FormTarget target = TargetOf(forms[0], kPage);
    EXPECT_EQ(target.action, "http://host/dir/save.php");
    EXPECT_EQ(target.met, 2);
    const auto elements = ReadFormElements(page, forms[0]);
    ExpectElements(elements,
                   {{"title", "A title", 1},
                    {"sid", "42", 4},
                    {"pw", "", 5},
                    {"plain", "p", 0},
                    {"mail", "", 1},
                    {"emptytype", "", 1},
                    {"r", "1", 9},
                    {"r", "2", 9}},
                   page);
    EXPECT_TRUE(elements[6].checked);
    EXPECT_FALSE(elements[7].checked);
}

TEST(FormScan, FormsAreListedInPageOrderAndTheChosenOneIsRead) {
    const std::string page =
        "<form method=\"post\" action=\"/login.php\"><input name=\"user\"></form>\n"
        "<!-- <form method=get action=\"old.cgi\"><input name=\"old\"></form> -->\n"
        "<FORM ACTION=/x.cgi METHOD=Post \r\n>\n<INPUT NAME=q VALUE=1></FORM>\n"
        "<form action=\"\"><input name=\"e\"></form>\n"
        "<form><input name=\"bare\"></form>";
    const auto forms = ListForms(page, kPage);
    std::vector<std::string> texts;
    for (const PageForm &f : forms)
        texts.push_back(f.ListText());
    EXPECT_EQ(texts, (std::vector<std::string>{"post: /login.php", "get: old.cgi", "Post: /x.cgi",
                                               ": ", ": " + kPage}));
    ASSERT_EQ(forms.size(), 5u);
    ExpectElements(ReadFormElements(page, forms[1]), {{"old", "", 0}}, page);
    ExpectElements(ReadFormElements(page, forms[2]), {{"q", "1", 0}}, page);
    ExpectElements(ReadFormElements(page, forms[4]), {{"bare", "", 0}}, page);

    const std::pair<std::size_t, FormTarget> targets[] = {
        {0, {"http://host/login.php", 2}},
        {1, {"http://host/dir/old.cgi", 1}},
        {2, {"http://host/x.cgi", 2}},
        {3, {"", 0}},
        {4, {kPage, 0}},
    };
    for (const auto &[i, want] : targets) {
        const FormTarget got = TargetOf(forms[i], kPage);
        EXPECT_EQ(got.action, want.action) << i;
        EXPECT_EQ(got.met, want.met) << i;
    }
}

TEST(FormScan, BareTagsDoNotEndTheScan) {
    const std::string page =
        "<form>\n<input>\n<input name=a value=1><select>\n<select name=s><option>x</select>"
        "<textarea></textarea><textarea name=t></textarea></form>"
        "<form method=post action=/two><input name=b></form>";
    const auto forms = ListForms(page, kPage);
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(forms[0].ListText(), ": " + kPage);
    EXPECT_EQ(forms[1].ListText(), "post: /two");
    ExpectElements(ReadFormElements(page, forms[0]),
                   {{"a", "1", 0}, {"s", "", 2, {{"x", "x"}}}, {"t", "", 3}}, page);
}

TEST(FormScan, InputNamesAndValuesFollowTheAttributeRules) {
    struct Case {
        std::string tag;
        std::vector<Want> want;
    };
    const Case cases[] = {
        {"<input type=submit value=Go>", {}},
        {"<input name=\"\" value=x>", {}},                      // an empty name names nothing
        {"<input username=\"u\" name=\"n\">", {{"u", "", 0}}},  // first "name=" wins
        {"<input name = 'a b' value = \"it's\">", {{"a b", "it's", 0}}},
        {"<input name=\"a\"b\" value=1>", {{"a\"b", "1", 0}}},  // quote not followed by blank
        {"<input name=\"open value=1>", {{"\"open", "1", 0}}},  // no closing quote
        {"<input\nname=\"n\"\ntype=\"HIDDEN\"\nvalue=\"\">", {{"n", "", 4}}},
        {"<input name=n value=>", {{"n", "", 0}}},
        {"<input name=\"n\" value=\"v\"/><input name=m value=a/>", {{"n", "v", 0}, {"m", "a/", 0}}},
        {"<input name=n type=Checkbox checked=checked>", {{"n", "", 6}}},
        {"<input name=n type=file><input name=m type=IMAGE>", {{"n", "", 12}, {"m", "", 8}}},
    };
    for (const Case &c : cases) {
        const std::string page = "<form action=a>" + c.tag + "</form>";
        ExpectElements(OnlyForm(page), c.want, page);
    }
}

TEST(FormScan, SelectOptionLists) {
    const std::string long100(100, 'L');
    // One byte and 50 two-byte characters: byte 100 falls inside the last one.
    std::string accents;
    for (int i = 0; i < 50; ++i)
        accents += "\xC3\xA9";
    struct Case {
        std::string select;
        std::vector<std::pair<std::string, std::string>> options;
    };
    const Case cases[] = {
        {"<option value=\"1\">One</option><option>Two</option>", {{"One", "1"}, {"Two", "Two"}}},
        {"<OPTION VALUE='a'>A<OPTION value=\"\">B<option value=c>C</select>",
         {{"A", "a"}, {"B", "B"}, {"C", "C"}}},  // unclosed; unquoted value reads as none
        {"\n  <option value=\"x\">  Line\r\none&nbsp;two&NBSP;&nbsp;three  </option>\n",
         {{" Lineone two  three", "x"}}},  // the text after ">" is kept as it is
        {"<optgroup label=\"G1\"><option>a</option><option>b</optgroup>"
         "<optgroup label=G2><option value=\"3\">c</optgroup></select>",
         {{"a", "a"}, {"b", "b"}, {"c", "3"}}},
        {"<option>" + long100 + "X</option>", {{long100, long100}}},
        {"<option value=\"v" + accents + "\">a" + accents + "</option>",
         {{"a" + std::string(accents, 0, 98), "v" + std::string(accents, 0, 98)}}},
        {"</option><option>a</option></option><option>b</option>", {{"a", "a"}, {"b", "b"}}},
        {"<option>a<b>bold</b></option>", {{"a", "a"}}},
        {"", {}},
    };
    for (const Case &c : cases) {
        const std::string page = "<form><select name=\"s\">" + c.select + "</select></form>";
        ExpectElements(OnlyForm(page), {{"s", "", 2, c.options}}, page);
    }
    // The last option before the end of the form.
    ExpectElements(OnlyForm("<form><select name=s><option>a<option>b</form>"),
                   {{"s", "", 2, {{"a", "a"}, {"b", "b"}}}}, "open at form end");
}

TEST(FormScan, SelectsAndTextareasComeAfterInputs) {
    const std::string page =
        "<form action=/f><select name=\"c\"><option value=\"1\">One</option></select>"
        "<textarea name=\"body\" rows=3>text <input name=\"inside\"></textarea>"
        "<input name=\"last\" value=\"L\"><select><option>unnamed</select></form>";
    ExpectElements(
        OnlyForm(page),
        {{"inside", "", 0}, {"last", "L", 0}, {"c", "", 2, {{"One", "1"}}}, {"body", "", 3}}, page);
}

TEST(FormScan, CharacterReferencesAreDecoded) {
    const std::string page =
        "<form method=\"p&#79;st\" action=\"/a?x=1&amp;y=2\">"
        "<input type=hidden name=\"k&lt;1&gt;\" value=\"a&amp;b &quot;c&quot; &#39;d&apos; "
        "&#x263A;&copy;\">"
        "<select name=s><option value=\"&#65;&amp\">Fish &amp; Chips</option></select></form>";
    const auto forms = ListForms(page, kPage);
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0].ListText(), "pOst: /a?x=1&y=2");
    EXPECT_EQ(TargetOf(forms[0], kPage).met, 2);
    ExpectElements(
        ReadFormElements(page, forms[0]),
        {{"k<1>", "a&b \"c\" 'd' \xE2\x98\xBA&copy;", 4}, {"s", "", 2, {{"Fish & Chips", "A&"}}}},
        page);
}

TEST(FormScan, PagesWithoutUsableForms) {
    EXPECT_TRUE(ListForms("", kPage).empty());
    EXPECT_TRUE(ListForms("<p>no form</p><formx", kPage).empty());
    // A form that is never closed has no elements.
    const std::string open = "<form action=a><input name=x>";
    const auto forms = ListForms(open, kPage);
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_TRUE(ReadFormElements(open, forms[0]).empty());
    // An input tag that is never closed ends the inputs only.
    ExpectElements(OnlyForm("<form><select name=s></select><input name=x </form>"), {{"s", "", 2}},
                   "unclosed input");
}

TEST(FormScan, LiveValuesOfAChosenForm) {
    const std::string page =
        "<form method=post action=/other><input type=hidden name=t value=no></form>"
        "<form action=\"/send\"><input type=hidden name=t value=\"x&amp;1\">"
        "<select name=a><option value=1>1<option value=2 selected>2<option>3</select>"
        "<select name=b><option>first<option title=\"selected\">second</select>"
        "<select name=c></select></form>";
    const std::string url = "https://site.test/forms/p";
    const auto forms = ListForms(page, url);
    EXPECT_EQ(FindForm(forms, url, "https://site.test/send", 2), nullptr);
    EXPECT_EQ(FindForm(forms, url, "https://site.test/other", 2), &forms[0]);
    const PageForm *form = FindForm(forms, url, "https://site.test/send", 1);
    ASSERT_EQ(form, &forms[1]);
    std::vector<std::string> values;
    for (const FormElement &e : ReadFormElements(page, *form))
        values.push_back(e.name + "=" + CurrentValue(e));
    EXPECT_EQ(values, (std::vector<std::string>{"t=x&1", "a=2", "b=first", "c="}));
}

}  // namespace
