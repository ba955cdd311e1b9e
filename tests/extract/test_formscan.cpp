#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/elementflags.h"
#include "extract/formscan.h"
#include "extract/inputvalue.h"

namespace {

const std::string kPage = "http://host/dir/page.html?x=1";

constexpr int kToggle = 1 << (kFlagToggle - 1), kOn = 1 << (kFlagOn - 1),
              kSubmitter = 1 << (kFlagSubmitter - 1), kPressed = 1 << (kFlagPressed - 1);

// An element as "name=value/flags", with its options as " (text=value*)" where * marks the
// chosen one.
std::string Text(const FormElement &e) {
    std::string s = e.name + "=" + e.value + "/" + std::to_string(e.flg);
    for (const ElementOption &o : e.options)
        s += " (" + o.onam + "=" + o.oval + (o.selected ? "*" : "") + ")";
    return s;
}

std::vector<std::string> Texts(const PageForm &form) {
    std::vector<std::string> out;
    for (const FormElement &e : form.elements)
        out.push_back(Text(e));
    return out;
}

// The elements of the page's first form, or "no form".
std::vector<std::string> FirstForm(const std::string &page) {
    const auto forms = ListForms(page, kPage);
    return forms.empty() ? std::vector<std::string>{"no form"} : Texts(forms.front());
}

TEST(FormScan, EachKindOfFieldIsStoredWithItsSendingMarks) {
    const std::string page =
        "<form method=post action=save.php>"
        "<input type=text name=title value=\"A title\"><input name=plain value=p>"
        "<input type=HIDDEN name=sid value=42><input type=password name=pw>"
        "<input type=email name=mail><input type=bogus name=odd>"
        "<input type=checkbox name=c1 checked><input type=checkbox name=c2 value=v>"
        "<input type=radio name=r value=1 id=r1><label for=r1>One</label>"
        "<input type=radio name=r value=2 checked><input type=radio name=r>"
        "<input type=radio name=none value=n>"
        "<select name=s><option value=1>One<option selected>Two</select>"
        "<select name=m multiple><option selected>a<option>b<option selected>c</select>"
        "<select name=empty></select>"
        "<textarea name=t>\nText</textarea><input type=file name=f>"
        "<input type=image src=i.png><input type=submit name=go value=Go>"
        "<button name=b>B</button><input type=reset name=rs><input type=button name=bt>"
        "<input name=d dirname=d.dir value=x></form>";
    const auto forms = ListForms(page, kPage);
    ASSERT_EQ(forms.size(), 1u);
    const std::vector<std::string> want = {
        "title=A title/1",
        "plain=p/0",
        "sid=42/4",
        "pw=/5",
        "mail=/1",
        "odd=/1",
        "c1=on/" + std::to_string(6 | kToggle | kOn),
        "c2=v/" + std::to_string(6 | kToggle),
        "r=2/" + std::to_string(9 | kToggle | kOn) + " (One=1) (2=2*) (on=on)",
        "none=n/" + std::to_string(9 | kToggle) + " (n=n)",
        "s=Two/2 (One=1) (Two=Two*)",
        "m=a/2 (a=a*) (b=b) (c=c)",
        "m=c/2 (a=a) (b=b) (c=c*)",
        "empty=/" + std::to_string(2 | kToggle),
        "t=Text/3",
        "f=/12",
        "=/" + std::to_string(8 | kSubmitter | kPressed),  // a nameless image: x and y
        "go=Go/" + std::to_string(11 | kSubmitter),
        "b=/" + std::to_string(11 | kSubmitter),
        "d=x/0",
        "d.dir=ltr/4",
    };
    EXPECT_EQ(Texts(forms[0]), want);
    EXPECT_TRUE(forms[0].elements[6].checked);
    EXPECT_FALSE(forms[0].elements[7].checked);
}

TEST(FormScan, TheFormListNamesEachForm) {
    const std::string page =
        "<form id=login method=post action=/login><input name=user><input name=pass>"
        "<input type=checkbox name=keep><input name=a><input name=b></form>"
        "<form name=search action=/find><input name=q></form>"
        "<form method=post action=\"/login\"><input name=other></form>"
        "<form action=\"http://[bad\"></form>";
    std::vector<std::string> lines;
    for (const PageForm &f : ListForms(page, kPage))
        lines.push_back(f.ListText());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "login: POST http://host/login - user, pass, keep, a, ...",
                         "search: GET http://host/find - q",
                         "POST http://host/login - other",
                         "GET http://[bad - no fields",
                     }));
}

TEST(FormScan, EncodingTypeAndCharsetOfEachForm) {
    const std::string page =
        "<meta charset=\"windows-1252\">"
        "<form enctype=\"MULTIPART/form-data\"></form>"
        "<form enctype=text/plain accept-charset=\"x-bogus utf-8\"></form>"
        "<form enctype=\"text/plain \" accept-charset=\"nothing\"></form>"
        "<form accept-charset=\"UTF-16\"></form>"
        "<form enctype=text/plain><input type=submit formenctype=multipart/form-data></form>";
    struct Want {
        std::string enctype, charset;
    };
    const Want want[] = {{"multipart/form-data", "windows-1252"},
                         {"text/plain", ""},
                         {"", ""},
                         {"", ""},
                         {"multipart/form-data", "windows-1252"}};
    const auto forms = ListForms(page, kPage);
    ASSERT_EQ(forms.size(), std::size(want));
    for (std::size_t i = 0; i < forms.size(); ++i) {
        EXPECT_EQ(forms[i].enctype, want[i].enctype) << i;
        EXPECT_EQ(forms[i].charset, want[i].charset) << i;
    }
}

// What the HTML parser reads as text, and what ends an element, decides which fields a
// form has.
TEST(FormScan, WhatThePageIsMadeOfDecidesTheFields) {
    struct Case {
        const char *what;
        std::string page;
        std::vector<std::string> fields;
    };
    const std::vector<Case> cases = {
        {"a script with \"<!--\" and a script inside",
         "<script><!--<script></script><form action=x></script>--></script>"
         "<form><input name=a></form>",
         {"a=/0"}},
        {"a script's end inside its \"<!--\"",
         "<script><!-- x </script><form><input name=a></form>",
         {"a=/0"}},
        {"a title is text", "<title><form></title><form><input name=a></form>", {"a=/0"}},
        {"an iframe, noembed and xmp are text",
         "<iframe><form></iframe><noembed><form></noembed><xmp><form></xmp>"
         "<form><input name=a></form>",
         {"a=/0"}},
        {"comments of every shape, one never closed",
         "<form><!--><input name=a><!---><!-- <input name=no> --!><input name=b>"
         "<!-- <input name=c>",
         {"a=/0", "b=/0"}},
        {"declarations and processing instructions",
         "<!DOCTYPE html><form><![CDATA[<input name=no>]]><?x <input name=no2> ?>"
         "<!x <input name=no3>><input name=a></form>",
         {"a=/0"}},
        {"plaintext: the rest is text", "<form><input name=a><plaintext><input name=b>", {"a=/0"}},
        {"a tag the page ends in is dropped",
         "<form><input name=a><input name=b value=\"x",
         {"a=/0"}},
        {"an input ends an open select",
         "<form><select name=s><option>1<input name=a></select>",
         {"s=1/2 (1=1*)", "a=/0"}},
        {"other tags inside a select are ignored, their text is the option's",
         "<form><select name=s><option>a<b>bold</b><div>x</div></option></form><input name=i>",
         {"s=aboldx/2 (aboldx=aboldx*)", "i=/0"}},
        {"option groups, disabled ones too, and labels",
         "<form><select name=s><optgroup disabled><option>a</optgroup>"
         "<optgroup label=g><option label=L value=v>text<option>b</select>",
         {"s=v/2 (L=v*) (b=b)"}},
        {"a datalist's inputs are not sent",
         "<form><datalist><input name=no></datalist><input name=a>",
         {"a=/0"}},
        {"controls in a template are not the page's",
         "<form><template><input name=no></template><input name=a>",
         {"a=/0"}},
        {"a select left open in a table cell ends with the cell",
         "<form><table><tr><td><select name=a><option>1</td><td><select name=b><option>2"
         "</select></td></tr></table></form>",
         {"a=1/2 (1=1*)", "b=2/2 (2=2*)"}},
        {"a form in a table cell stays open past the cell",
         "<table><tr><td><form><input name=a></td><td><input name=b></td></tr></table>"
         "<input name=c></form><input name=d>",
         {"a=/0", "b=/0", "c=/0"}},
        {"an option's text is its value, white space collapsed, shown cut to 100 bytes, sent whole",
         "<form><select name=s><option>  " + std::string(60, 'x') + "\n \t" + std::string(60, 'y') +
             " </select>",
         {"s=" + std::string(60, 'x') + " " + std::string(60, 'y') + "/2 (" + std::string(60, 'x') +
          " " + std::string(39, 'y') + "=" + std::string(60, 'x') + " " + std::string(60, 'y') +
          "*)"}},
        {"a long radio value is sent whole",
         "<form><input type=radio name=r value=" + std::string(150, 'v') + " checked>",
         {"r=" + std::string(150, 'v') + "/777 (" + std::string(100, 'v') + "=" +
          std::string(150, 'v') + "*)"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FirstForm(c.page), c.fields) << c.what;
}

// What a page says each field means: its id, its label however it is given, its
// placeholder, aria-label and title.
TEST(FormScan, LabelsOfEveryKind) {
    struct Case {
        const char *what;
        std::string page;  // the field is named "f"
        std::string label;
    };
    const std::vector<Case> cases = {
        {"label for the id", "<label for=i>Your   e-mail</label><input id=i name=f>",
         "Your e-mail"},
        {"label for an id after the field", "<input id=i name=f><label for=\"i\">After</label>",
         "After"},
        {"a label that wraps the field", "<label>Title <input name=f></label>", "Title"},
        {"tags removed, references decoded, white space collapsed",
         "<label for=i>\n <b>Price</b>&nbsp;in&#32;&euro; <i>(net)</i>\r\n</label>"
         "<input id=i name=f>",
         "Price\xC2\xA0in \xE2\x82\xAC (net)"},
        {"the first label of two",
         "<label for=i>One</label><label for=i>Two</label>"
         "<input id=i name=f>",
         "One"},
        {"a wrapping label names only its first field",
         "<label>Both <input name=f><input name=g></label>", "Both"},
        {"a label for another id", "<label for=other>No</label><input id=i name=f>", ""},
        {"a label whose id names another element first",
         "<div id=i></div><label for=i>No</label><input id=i name=f>", ""},
        {"a label with for does not take what it wraps", "<label for=x>No <input name=f></label>",
         ""},
        {"a label's text leaves out a select's options",
         "<label>Country <select name=f><option>Chad</select></label>", "Country"},
        {"a label that never closes", "<label>Open <input name=f>", "Open"},
        {"a label ends with the table it stands in",
         "<table><tr><td><label>In</table><input name=f>", ""},
    };
    for (const Case &c : cases) {
        const auto forms = ListForms("<form>" + c.page + "</form>", kPage);
        ASSERT_EQ(forms.size(), 1u) << c.what;
        ASSERT_FALSE(forms[0].elements.empty()) << c.what;
        EXPECT_EQ(forms[0].elements[0].name, "f") << c.what;
        EXPECT_EQ(forms[0].elements[0].label, c.label) << c.what;
    }
    const auto forms = ListForms(
        "<form><input name=f id=\"e&amp;1\" placeholder=\"Your e-mail\" "
        "aria-label=\"E-mail address\" title=\"We never share it\"></form>",
        kPage);
    ASSERT_EQ(forms.size(), 1u);
    const FormElement &e = forms[0].elements.at(0);
    EXPECT_EQ(e.id, "e&1");
    EXPECT_EQ(e.placeholder, "Your e-mail");
    EXPECT_EQ(e.ariaLabel, "E-mail address");
    EXPECT_EQ(e.title, "We never share it");
}

// What a person sees beside a field where the page gives it no label.
TEST(FormScan, CaptionsWherePagesPutThem) {
    struct Case {
        const char *what;
        std::string page;  // the field is named "f"
        std::string caption, legend = {}, labelledBy = {}, describedBy = {};
    };
    const std::vector<Case> cases = {
        {"text before it in its block", "<p>Ihr&nbsp;Name: <b>*</b> <input name=f></p>",
         "Ihr\xC2\xA0Name: *"},
        {"a block of its own before it",
         "<div class=row><div class=lbl>Titel</div><div class=in><input name=f></div></div>",
         "Titel"},
        {"a hidden input between does not take it",
         "<div>E-Mail</div><input type=hidden name=h value=1><input name=f>", "E-Mail"},
        {"the text after another field is not its caption",
         "<div><input name=a> <small>never shown</small></div><div><input name=f></div>", ""},
        {"a caption cell before it",
         "<table><tr><td>Nom&nbsp;:</td><td><input name=f></td></tr></table>", "Nom\xC2\xA0:"},
        {"the cell above it in a row of captions",
         "<table><tr><th>Titre</th><th>Prix</th></tr>"
         "<tr><td><input name=a></td><td><input name=f></td></tr></table>",
         "Prix"},
        {"a wide caption cell above it",
         "<table><tr><td colspan=2>Opis</td></tr><tr><td></td><td><textarea name=f></textarea>"
         "</td></tr></table>",
         "Opis"},
        {"no caption from a row of fields above",
         "<table><tr><td>Name</td><td><input name=a></td></tr>"
         "<tr><td></td><td><input name=f></td></tr></table>",
         ""},
        {"a button's words are its own, not the next field's caption",
         "<div>E-mail</div><input name=a><button type=button>Show</button>"
         "<input name=f type=password>",
         ""},
        {"a check box without a label: the words after it",
         "<p>Optional</p><p><input type=checkbox name=f> I accept the terms</p>",
         "I accept the terms"},
        {"a legend, aria-labelledby of two ids, aria-describedby",
         "<fieldset><legend>Contact</legend><span id=l1>Phone</span> <small id=h>Mobile "
         "only</small><input name=f aria-labelledby=\"l1 l2\" aria-describedby=h>"
         "<b id=l2>number</b></fieldset>",
         "Phone Mobile only", "Contact", "Phone number", "Mobile only"},
    };
    for (const Case &c : cases) {
        const auto forms = ListForms("<form>" + c.page + "</form>", kPage);
        ASSERT_EQ(forms.size(), 1u) << c.what;
        const FormElement *f = nullptr;
        for (const FormElement &e : forms[0].elements)
            if (e.name == "f")
                f = &e;
        ASSERT_NE(f, nullptr) << c.what;
        EXPECT_EQ(f->caption, c.caption) << c.what;
        EXPECT_EQ(f->legend, c.legend) << c.what;
        EXPECT_EQ(f->labelledBy, c.labelledBy) << c.what;
        EXPECT_EQ(f->describedBy, c.describedBy) << c.what;
    }

    // A radio group is captioned by what stands before its first button, its options by the
    // words after each; a button by its own text; a form by the heading before it.
    const auto forms = ListForms(
        "<h2>Create your account</h2><form><p>Link type: <input type=radio name=r value=1> "
        "Free <input type=radio name=r value=2 checked> Featured</p>"
        "<button name=go>Sign <b>up</b></button></form>",
        kPage);
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0].heading, "Create your account");
    ASSERT_EQ(forms[0].elements.size(), 2u);
    EXPECT_EQ(Text(forms[0].elements[0]),
              "r=2/" + std::to_string(KindRadio | kToggle | kOn) + " (Free=1) (Featured=2*)");
    EXPECT_EQ(forms[0].elements[0].caption, "Link type:");
    EXPECT_EQ(forms[0].elements[1].caption, "Sign up");
}

// Fields hidden from people inside their form are traps for robots; a form hidden as a
// whole (a dialog shown later) is not.
TEST(FormScan, FieldsHiddenFromPeopleAreMarked) {
    struct Case {
        std::string page;  // the field is named "f"
        Concealment concealed;
    };
    const Case cases[] = {
        {"<input name=f>", Concealment::None},
        {"<input name=f style=\"display: none\">", Concealment::Style},
        {"<div style='position:absolute;left:-9999px'><input name=f></div>", Concealment::Wrapper},
        {"<p style=\"height:0;overflow:hidden\"><input name=f></p>", Concealment::Wrapper},
        {"<input name=f style=\"opacity:0.5\">", Concealment::None},
        {"<input name=f class=\"form-control d-none\">", Concealment::Class},
        {"<style>.hp-wrap { display:none !important }</style><div class=hp-wrap><label>Leave "
         "blank<input name=f></label></div>",
         Concealment::Wrapper},
        {"<style>@media (max-width:600px){.narrow{display:none}}</style>"
         "<input class=narrow name=f>",
         Concealment::None},
        {"<style>#trap{visibility:hidden}</style><input id=trap name=f>", Concealment::Class},
        {"<input name=f hidden>", Concealment::Attribute},
        {"<span aria-hidden=\"true\"><input name=f></span>", Concealment::Wrapper},
        {"<input name=f tabindex=\"-1\" autocomplete=off>", Concealment::NoTab},
        {"<div tabindex=-1><input name=f></div>", Concealment::None},
        {"<div class=hidden></div><input name=f>", Concealment::None},
    };
    for (const Case &c : cases) {
        const auto forms = ListForms("<form>" + c.page + "</form>", kPage);
        ASSERT_EQ(forms.size(), 1u) << c.page;
        ASSERT_EQ(forms[0].elements.size(), 1u) << c.page;
        EXPECT_EQ(static_cast<int>(forms[0].elements[0].concealed), static_cast<int>(c.concealed))
            << c.page;
    }
    const auto hiddenForm =
        ListForms("<div style=\"display:none\"><form><input name=f></form></div>", kPage);
    ASSERT_EQ(hiddenForm.size(), 1u);
    EXPECT_EQ(hiddenForm[0].elements.at(0).concealed, Concealment::None);
}

TEST(FormScan, InputValuesAsTheirTypesKeepThem) {
    struct Case {
        const char *type;
        const char *value;  // nullptr: no value attribute
        std::string kept;
        const char *min = nullptr;
        const char *max = nullptr;
        const char *step = nullptr;
    };
    const Case cases[] = {
        {"text", "a\r\nb\n", "ab"},
        {"search", " a ", " a "},
        {"url", " http://x/\n ", "http://x/"},
        {"email", " a@b.test ", "a@b.test"},
        {"number", "1.5e3", "1.5e3"},
        {"number", "1.", ""},
        {"number", "+1", ""},
        {"range", nullptr, "50"},
        {"range", "7", "10", "0", "100", "10"},
        {"range", "-5", "2", "2", "8"},
        {"range", nullptr, "2", "2", "1"},
        {"color", "#ABCDEF", "#abcdef"},
        {"color", "red", "#000000"},
        {"date", "2024-02-29", "2024-02-29"},
        {"date", "2023-02-29", ""},
        {"month", "2024-13", ""},
        {"week", "2020-W53", "2020-W53"},
        {"week", "2021-W53", ""},
        {"time", "23:59:60", ""},
        {"time", "08:05", "08:05"},
        {"datetime-local", "2024-01-02 10:20:00.500", "2024-01-02T10:20:00.5"},
        {"datetime-local", "2024-01-02T10:20:00", "2024-01-02T10:20"},
        {"hidden", "a\nb", "a\nb"},
    };
    for (const Case &c : cases) {
        const std::string_view value = c.value ? c.value : "", min = c.min ? c.min : "",
                               max = c.max ? c.max : "", step = c.step ? c.step : "";
        InputAttrs attrs;
        attrs.value = c.value ? &value : nullptr;
        attrs.min = c.min ? &min : nullptr;
        attrs.max = c.max ? &max : nullptr;
        attrs.step = c.step ? &step : nullptr;
        EXPECT_EQ(SanitizedValue(c.type, attrs), c.kept) << c.type << " " << value;
    }
}

TEST(FormScan, TheFormSentToAnAddressIsFound) {
    const std::string page =
        "<form method=post action=/other><input name=t value=no></form>"
        "<form action=\"/send\"><input name=t value=get></form>"
        "<form method=post action=\"/send\"><input name=t value=post></form>";
    const auto forms = ListForms(page, kPage);
    ASSERT_EQ(forms.size(), 3u);
    EXPECT_EQ(FindForm(forms, "http://host/send", 2), &forms[2]);
    EXPECT_EQ(FindForm(forms, "http://host/send", 1), &forms[1]);
    EXPECT_EQ(FindForm(forms, "http://host/none", 2), nullptr);
    EXPECT_EQ(TargetOf(forms[0]).action, "http://host/other");
    EXPECT_EQ(TargetOf(forms[0]).met, 2);
}

}  // namespace
