// Learning forms in a browser: the demo site's script-built forms and small local pages
// are read from the live document into the same records a plain page gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/elementflags.h"
#include "app/upublic.h"
#include "browser/learnpage.h"
#include "browser/liveform.h"
#include "demo/demosite.h"
#include "tests/support/testserver.h"

namespace {

long long Kind(const FormElement &e) {
    return GetBits(e.flg, 1, kElementKindBits);
}

std::string Names(const PageForm &f) {
    std::string s;
    for (const FormElement &e : f.elements)
        s += (s.empty() ? "" : " ") + e.name;
    return s;
}

class LearnBrowser : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        site_ = new DemoSite();
        site_->Start();
    }
    static void TearDownTestSuite() {
        delete site_;
        site_ = nullptr;
    }
    static DemoSite *site_;
};
DemoSite *LearnBrowser::site_ = nullptr;

// The ad form appears after the page loaded, has no <form> and no names; its list box and
// editor are pages' own controls.
TEST_F(LearnBrowser, ScriptBuiltFormWithoutNamesIsOneForm) {
    const BrowserLearned learned = LearnInBrowserNow(site_->Url("/ads/new"), {});
    ASSERT_EQ(learned.error, "");
    ASSERT_EQ(learned.forms.size(), 1u) << Names(learned.forms.at(0));
    const PageForm &f = learned.forms[0];
    EXPECT_EQ(
        Names(f),
        "#ad-title #ad-price #ad-category #ad-description #ad-email #app > button:nth-of-type(1)");
    for (const FormElement &e : f.elements)
        EXPECT_TRUE(GetBit(e.flg, kFlagSelector)) << e.name;
    EXPECT_EQ(f.elements[0].label, "Title");
    EXPECT_EQ(Kind(f.elements[2]), KindSelect);
    ASSERT_EQ(f.elements[2].options.size(), 5u);
    EXPECT_EQ(f.elements[2].options[2].onam, "Home and garden");
    EXPECT_EQ(f.elements[2].options[2].oval, "home");
    EXPECT_EQ(f.elements[2].label, "Category");
    EXPECT_EQ(Kind(f.elements[3]), KindTextarea);
    EXPECT_EQ(f.elements[3].label, "Description");
    EXPECT_EQ(f.elements[1].placeholder, "0.00");
    const FormElement *button = PressedButton(f);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->value, "Publish");
    EXPECT_TRUE(HasUsableForm(learned.forms));
}

// A wizard: its first step's fields, its "Next" as a step, then the second step's.
TEST_F(LearnBrowser, WizardIsLearnedAsItsSteps) {
    const BrowserLearned learned = LearnInBrowserNow(site_->Url("/wizard"), {});
    ASSERT_EQ(learned.error, "");
    ASSERT_EQ(learned.forms.size(), 1u);
    const PageForm &f = learned.forms[0];
    ASSERT_EQ(f.elements.size(), 5u) << Names(f);
    EXPECT_EQ(f.elements[0].name, "name");
    EXPECT_EQ(f.elements[0].value, "");  // the page's own value, not the sample typed to go on
    EXPECT_EQ(f.elements[1].name, "email");
    EXPECT_TRUE(GetBit(f.elements[2].flg, kFlagStep));
    EXPECT_EQ(f.elements[2].value, "Next");
    EXPECT_EQ(f.elements[3].name, "message");
    EXPECT_EQ(Kind(f.elements[3]), KindTextarea);
    EXPECT_EQ(PressedButton(f)->value, "Send");
}

// A form that appears only after "Post an ad" is pressed: the press is its first step, and
// controls in an open shadow root and in a same-origin frame belong to it.
TEST(LearnBrowserPage, OpenerShadowRootAndFrame) {
    TestServer server;
    server.Get("/", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(R"(<!DOCTYPE html><button id="post">Post an ad</button>
<div id="editor" hidden><label>Title <input name="title"></label><span id="host"></span>
<iframe src="/frame"></iframe><button>Publish</button></div>
<script>
const root = document.getElementById('host').attachShadow({mode: 'open'});
root.innerHTML = '<label>City <input name="city" list="c"></label>' +
  '<datalist id="c"><option value="Oslo"><option value="Bergen"></datalist>';
document.getElementById('post').onclick = () => { document.getElementById('editor').hidden = false; };
</script>)",
                        "text/html");
    });
    server.Get("/frame", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(R"(<label>Phone <input name="phone" type="tel"></label>)", "text/html");
    });
    server.Start();
    const BrowserLearned learned = LearnInBrowserNow(server.Url("/"), {});
    ASSERT_EQ(learned.error, "");
    ASSERT_FALSE(learned.forms.empty());
    const PageForm &f = learned.forms[0];
    ASSERT_FALSE(f.elements.empty());
    EXPECT_TRUE(GetBit(f.elements[0].flg, kFlagStep)) << Names(f);
    EXPECT_EQ(f.elements[0].name, "#post");
    EXPECT_EQ(f.elements[0].value, "Post an ad");
    std::set<std::string> names;
    for (const FormElement &e : f.elements)
        names.insert(e.name);
    for (const char *name : {"title", "city", "phone"})
        EXPECT_TRUE(names.count(name)) << name << ": " << Names(f);
    const auto city = std::find_if(f.elements.begin(), f.elements.end(),
                                   [](const FormElement &e) { return e.name == "city"; });
    ASSERT_NE(city, f.elements.end());
    EXPECT_EQ(city->label, "City");
    EXPECT_EQ(PressedButton(f)->value, "Publish");
}

}  // namespace
