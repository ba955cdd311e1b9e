// Sending Browser websites: the demo site's script-built forms are learned, filled and sent
// in a page of their own; what the site received, and the reasons of failures, are checked.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <cstdlib>
#include <map>

#include "app/elementflags.h"
#include "app/upublic.h"
#include "browser/browserrun.h"
#include "browser/learnpage.h"
#include "browser/liveform.h"
#include "demo/demosite.h"
#include "tests/support/gate.h"
#include "tests/support/testserver.h"

namespace {

// The plan of one URL learned from the page, with values given by the fields' labels.
PlanUrl Planned(const std::string &page, const std::map<std::string, std::string> &values,
                const std::string &oktext = {}) {
    const BrowserLearned learned = LearnInBrowserNow(page, {});
    EXPECT_EQ(learned.error, "");
    PlanUrl u;
    u.uid = 1;
    u.url = page;
    u.act = page;
    u.met = 2;
    u.oktext = oktext;
    if (learned.forms.empty())
        return u;
    for (const FormElement &f : learned.forms.front().elements) {
        StoredElement e{f.name, f.value, f.flg};
        const auto it = values.find(f.label);
        if (it != values.end())
            e.value = it->second;
        u.elements.push_back(std::move(e));
    }
    return u;
}

SiteOutcome RunSite(SitePlan plan, SiteRunEvents events = {}, HttpLimits limits = {}) {
    std::optional<SiteOutcome> out;
    QEventLoop loop;
    events.done = [&](SiteOutcome o) {
        out = std::move(o);
        loop.quit();
    };
    auto run = StartBrowserRun(std::move(plan), std::move(events), limits);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(out.has_value());
    return out.value_or(SiteOutcome{});
}

SitePlan PlanOf(PlanUrl u) {
    SitePlan plan;
    plan.wid = 1;
    plan.browser = true;
    plan.main.push_back(std::move(u));
    return plan;
}

class RunBrowser : public ::testing::Test {
  protected:
    void SetUp() override { site_.Start(); }
    const DemoSubmission *Last(const std::string &form) {
        received_ = site_.Received();
        for (const DemoSubmission &s : received_)
            if (s.form == form)
                return &s;
        return nullptr;
    }
    DemoSite site_;
    std::vector<DemoSubmission> received_;
};

const std::map<std::string, std::string> kAd = {{"Title", "Mountain bike, 21 gears"},
                                                {"Price", "349.00"},
                                                {"Category", "bikes"},
                                                {"Description", "Aluminium frame."},
                                                {"E-mail", "ann@example.com"}};

// The ad goes by fetch as JSON, with the token the page fetched in a header; the list box,
// the editor and the masked price take their values as a person's typing and clicks.
TEST_F(RunBrowser, ScriptSentFormReachesTheSite) {
    const SiteOutcome o = RunSite(PlanOf(Planned(site_.Url("/ads/new"), kAd, "is online")));
    EXPECT_EQ(o.result, 1) << o.reason;
    const DemoSubmission *s = Last("ad");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->accepted) << s->outcome;
    EXPECT_EQ(*s->Field("title"), "Mountain bike, 21 gears");
    EXPECT_EQ(*s->Field("price"), "349.00");
    EXPECT_EQ(*s->Field("category"), "bikes");
    EXPECT_EQ(*s->Field("description"), "Aluminium frame.");
    EXPECT_EQ(o.address, site_.Url("/ads/new"));
}

// Values the script keeps in its state reach it only through input events; a wizard goes
// through its steps.
TEST_F(RunBrowser, StateFormAndWizardAreSent) {
    SiteOutcome o = RunSite(
        PlanOf(Planned(site_.Url("/quick-offer"), {{"Item", "Mountain bike"}, {"Price", "300"}})));
    EXPECT_EQ(o.result, 1) << o.reason;
    const DemoSubmission *s = Last("quick-offer");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->accepted) << s->outcome;
    EXPECT_EQ(*s->Field("price"), "300");

    o = RunSite(PlanOf(Planned(
        site_.Url("/wizard"),
        {{"Your name", "Ann"}, {"E-mail", "ann@example.com"}, {"Message", "Is it still there?"}},
        "was sent")));
    EXPECT_EQ(o.result, 1) << o.reason;
    s = Last("wizard");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->accepted) << s->outcome;
    EXPECT_EQ(*s->Field("name"), "Ann");
    EXPECT_EQ(*s->Field("message"), "Is it still there?");
}

// A 422 answer shown beside the fields fails the website with the fields' labels, even
// though the page itself loaded and answered.
TEST_F(RunBrowser, FieldErrorsFailWithTheirLabels) {
    std::map<std::string, std::string> bad = kAd;
    bad["E-mail"] = "nobody";
    bad["Price"] = "";
    const SiteOutcome o = RunSite(PlanOf(Planned(site_.Url("/ads/new"), bad)));
    EXPECT_EQ(o.result, 2);
    EXPECT_NE(o.reason.find("the field Price: The price must be a number."), std::string::npos)
        << o.reason;
    EXPECT_NE(o.reason.find("the field E-mail: An e-mail address has an @."), std::string::npos)
        << o.reason;
    const DemoSubmission *s = Last("ad");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->status, 422);
}

// Without its helper program the browser cannot start: the website fails with that reason.
// A form sent whose answer never comes may have been taken: in doubt, as a plain run's.
TEST(RunBrowserPage, ADataSentWithoutAnAnswerIsInDoubt) {
    Gate gate;
    TestServer server;
    server.Get("/form", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(
            "<form method=post action=/hold><input name=a aria-label=A>"
            "<button>Send</button></form>",
            "text/html");
    });
    server.Post("/hold", [&](const httplib::Request &, httplib::Response &res) {
        gate.Wait();
        res.set_content("late", "text/html");
    });
    server.Start();
    HttpLimits limits;
    limits.stall = std::chrono::milliseconds(1000);
    const SiteOutcome o = RunSite(PlanOf(Planned(server.Url("/form"), {{"A", "1"}})), {}, limits);
    gate.Open();
    EXPECT_EQ(o.result, 2);
    EXPECT_TRUE(o.inDoubt);
    EXPECT_NE(o.reason.find("no answer for 1 s after the data was sent"), std::string::npos)
        << o.reason;
}

// What the form sends as a browser sends it: a control in a disabled fieldset is neither
// learned nor sent, and each chosen option of a multiple select goes.
TEST(RunBrowserPage, DisabledFieldsetAndMultipleSelectAsTheFormSendsThem) {
    TestServer server;
    std::string body;
    server.Get("/form", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(
            "<form method=post action=/send><fieldset disabled><input name=off value=x "
            "aria-label=Off></fieldset><select name=tags multiple aria-label=Tags>"
            "<option value=a selected>A<option value=b selected>B<option value=c>C</select>"
            "<input name=t aria-label=T><button>Send</button></form>",
            "text/html");
    });
    server.Post("/send", [&](const httplib::Request &req, httplib::Response &res) {
        body = req.body;
        res.set_content("sent", "text/html");
    });
    server.Start();
    PlanUrl u = Planned(server.Url("/form"), {});
    std::vector<std::string> names;
    for (const StoredElement &e : u.elements)
        names.push_back(e.name);
    ASSERT_EQ(names.size(), 4u);  // the last one is the button, by its selector
    names.pop_back();
    EXPECT_EQ(names, (std::vector<std::string>{"tags", "tags", "t"}));
    // The user chooses b and c instead.
    u.elements[0].value = "b";
    u.elements[1].value = "c";
    u.elements[2].value = "1";
    const SiteOutcome o = RunSite(PlanOf(u));
    EXPECT_EQ(o.result, 1) << o.reason;
    EXPECT_EQ(body, "tags=b&tags=c&t=1");
}

// A long answer is kept as its start, and says so.
TEST(RunBrowserPage, ALongAnswerIsKeptCutAndSaysSo) {
    TestServer server;
    server.Get("/form", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<form method=post action=/send><input name=a><button>Send</button></form>",
                        "text/html");
    });
    server.Post("/send", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<p>" + std::string(300 * 1024, 'x') + "</p>", "text/html");
    });
    server.Start();
    PlanUrl u = Planned(server.Url("/form"), {});
    const SiteOutcome o = RunSite(PlanOf(u));
    EXPECT_EQ(o.result, 1) << o.reason;
    EXPECT_TRUE(o.answer.cut);
    EXPECT_EQ(o.answer.page.size(), kAnswerBytes);
}

TEST_F(RunBrowser, MissingHelperFailsTheWebsite) {
    PlanUrl u;
    u.url = site_.Url("/ads/new");
    u.met = 2;
    const std::string was = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH").toStdString();
    qputenv("QTWEBENGINEPROCESS_PATH", "/nonexistent/QtWebEngineProcess");
    const SiteOutcome o = RunSite(PlanOf(u));
    if (was.empty())
        qunsetenv("QTWEBENGINEPROCESS_PATH");
    else
        qputenv("QTWEBENGINEPROCESS_PATH", was.c_str());
    EXPECT_EQ(o.result, 2);
    EXPECT_NE(o.reason.find("helper program is missing"), std::string::npos) << o.reason;
    EXPECT_TRUE(site_.Received().empty());
}

// A validation image is grabbed from the page as shown and handed to the prompt as a
// picture; the typed characters go into its field.
TEST(RunBrowserPage, ValidationImageIsGrabbedFromThePage) {
    TestServer server;
    server.Get("/", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(
            "<form method=post action=/send><img src=/code.png>"
            "<input name=code><button name=go>Go</button></form>",
            "text/html");
    });
    server.Get("/code.png", [](const httplib::Request &, httplib::Response &res) {
        QImage image(24, 12, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        res.set_content(png.toStdString(), "image/png");
    });
    server.Post("/send", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("sent", "text/html");
    });
    server.Start();
    PlanUrl u;
    u.url = u.act = server.Url("/");
    u.met = 2;
    u.elements = {{"code", server.Url("/code.png"), KindText | FlagMask(kFlagOnImage)},
                  {"go", "", KindSubmit | FlagMask(kFlagSubmitter) | FlagMask(kFlagPressed)}};
    u.images = {0};
    QImage shown;
    SiteRunEvents events;
    events.image = [&](const std::string &, const std::string &img,
                       std::function<void(std::optional<std::string>)> answer) {
        const std::string prefix = "data:image/png;base64,";
        if (img.rfind(prefix, 0) == 0)
            shown.loadFromData(
                QByteArray::fromBase64(QByteArray::fromStdString(img.substr(prefix.size()))));
        answer("K7Q2");
    };
    const SiteOutcome o = RunSite(PlanOf(u), events);
    EXPECT_EQ(o.result, 1) << o.reason;
    EXPECT_EQ(shown.size(), QSize(24, 12));
    EXPECT_EQ(shown.pixelColor(3, 3), QColor(Qt::red));
    int images = 0;
    std::string body;
    for (const RecordedRequest &r : server.Requests()) {
        images += r.target == "/code.png";
        if (r.target == "/send")
            body = r.body;
    }
    EXPECT_EQ(images, 1);  // the picture shown, not another one fetched
    EXPECT_EQ(body, "code=K7Q2&go=");
}

}  // namespace
