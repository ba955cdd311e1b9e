// Times Browser websites against the demo site in this process: the script-built ad form
// learned once, then sent by a first website (the browser starting cold) and by the next
// ones, each in a page and profile of its own; the memory that pages take (proportional set
// size of this process and the browser's helper processes, two pages open at once, less
// what was in use before the browser started, shared out per page); and the price offer
// form, which plain HTTP can send too, sent both ways. Needs no display and no input.
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/elementflags.h"
#include "app/upublic.h"
#include "browser/browserenv.h"
#include "browser/browserrun.h"
#include "browser/learnpage.h"
#include "demo/demosite.h"
#include "engine/siterun.h"
#include "extract/formscan.h"
#include "net/transferloop.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kNext = 7;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Proportional set size, in kB, of this process and every process below it.
long TreePss() {
    std::map<int, int> parent;
    for (const QString &name : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = name.toInt(&number);
        if (!number)
            continue;
        QFile stat("/proc/" + name + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const int close = text.lastIndexOf(')');
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (fields.size() > 1)
            parent[pid] = fields[1].toInt();
    }
    long total = 0;
    for (const auto &[pid, ppid] : parent) {
        bool ours = false;
        for (int at = pid; at > 1 && !ours; at = parent.count(at) ? parent[at] : 0)
            ours = at == getpid();
        if (!ours)
            continue;
        QFile smaps("/proc/" + QString::number(pid) + "/smaps_rollup");
        if (!smaps.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : smaps.readAll().split('\n'))
            if (line.startsWith("Pss:"))
                total += line.mid(4).trimmed().split(' ').front().toLong();
    }
    return total;
}

PlanUrl Learned(const std::string &page, const std::map<std::string, std::string> &values) {
    const BrowserLearned learned = LearnInBrowserNow(page, {});
    if (!learned.error.empty() || learned.forms.empty()) {
        std::fprintf(stderr, "bench-browser: %s could not be learned: %s\n", page.c_str(),
                     learned.error.c_str());
        std::exit(1);
    }
    PlanUrl u;
    u.url = u.act = page;
    u.met = 2;
    for (const FormElement &f : learned.forms.front().elements) {
        auto it = values.find(f.name);
        if (it == values.end())
            it = values.find(f.label);
        u.elements.push_back({f.name, it == values.end() ? f.value : it->second, f.flg});
    }
    return u;
}

SitePlan PlanOf(PlanUrl u, bool browser) {
    SitePlan plan;
    plan.browser = browser;
    plan.main.push_back(std::move(u));
    return plan;
}

// Sends the plans at once, in browser pages; returns when all have ended.
std::vector<SiteOutcome> RunBrowser(const std::vector<SitePlan> &plans,
                                    std::function<void()> whileOpen = {}) {
    std::vector<SiteOutcome> out;
    QEventLoop loop;
    std::vector<std::shared_ptr<BrowserRunHandle>> runs;
    for (const SitePlan &plan : plans) {
        SiteRunEvents events;
        events.done = [&](SiteOutcome o) {
            out.push_back(std::move(o));
            if (out.size() == plans.size())
                loop.quit();
        };
        runs.push_back(StartBrowserRun(plan, events, {}));
    }
    QTimer sampler;
    if (whileOpen) {
        QObject::connect(&sampler, &QTimer::timeout, whileOpen);
        sampler.start(20);
    }
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const SiteOutcome &o : out) {
        if (o.result != 1) {
            std::fprintf(stderr, "bench-browser: a website failed: %s\n", o.reason.c_str());
            std::exit(1);
        }
    }
    return out;
}

double TimeBrowser(const SitePlan &plan) {
    const auto start = Clock::now();
    RunBrowser({plan});
    return Ms(Clock::now() - start);
}

double TimePlain(TransferLoop &loop, const SitePlan &plan, int n) {
    std::optional<SiteOutcome> out;
    QEventLoop events;
    SiteRunEvents e;
    e.done = [&](SiteOutcome o) {
        out = std::move(o);
        events.quit();
    };
    OwnerPost post = [](std::function<void()> task) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task),
                                  Qt::QueuedConnection);
    };
    const auto start = Clock::now();
    SiteRun::Start(loop, "plain" + std::to_string(n), plan, e, post);
    events.exec();
    if (!out || out->result != 1) {
        std::fprintf(stderr, "bench-browser: the plain website failed: %s\n",
                     out ? out->reason.c_str() : "no outcome");
        std::exit(1);
    }
    return Ms(Clock::now() - start);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareBrowserEnvironment();
    QGuiApplication app(argc, argv);
    DemoSite site;
    site.Start();
    const long before = TreePss();

    const std::map<std::string, std::string> ad = {{"Title", "Mountain bike, 21 gears"},
                                                   {"Price", "349.00"},
                                                   {"Category", "bikes"},
                                                   {"Description", "Aluminium frame."},
                                                   {"E-mail", "ann@example.com"}};
    // The first website starts the browser, cold; it is learned right before, so that the
    // page's own files are not what is timed.
    const auto coldStart = Clock::now();
    const SitePlan adPlan = PlanOf(Learned(site.Url("/ads/new"), ad), true);
    const double learnMs = Ms(Clock::now() - coldStart);
    const double first = TimeBrowser(adPlan);
    std::vector<double> next;
    for (int i = 0; i < kNext; ++i)
        next.push_back(TimeBrowser(adPlan));

    long peak = 0;
    RunBrowser({adPlan, adPlan}, [&peak] { peak = std::max(peak, TreePss()); });
    const double perPage = static_cast<double>(peak - before) / 2.0 / 1024.0;

    // The same form both ways: the price offer, with its per-session token.
    const std::map<std::string, std::string> offer = {
        {"title", "Mountain bike"}, {"price", "300"}, {"email", "ann@example.com"}};
    PlanUrl offerUrl = Learned(site.Url("/offer"), offer);
    offerUrl.oktext = "offer was sent";
    const SitePlan browserOffer = PlanOf(offerUrl, true);
    SitePlan plainOffer = browserOffer;
    plainOffer.browser = false;
    plainOffer.main[0].act = site.Url("/offer");
    for (std::size_t i = 0; i < plainOffer.main[0].elements.size(); ++i) {
        StoredElement &e = plainOffer.main[0].elements[i];
        if (GetBits(e.flg, 1, kElementKindBits) == KindHidden) {
            e.flg = SetBit(e.flg, kFlagLive, true);
            plainOffer.main[0].live.push_back(i);
        }
    }
    TransferLoop loop;
    std::vector<double> plain, browser;
    for (int i = 0; i < kNext; ++i) {
        plain.push_back(TimePlain(loop, plainOffer, i));
        browser.push_back(TimeBrowser(browserOffer));
    }

    std::printf("learning the ad form (browser starting cold): %.0f ms\n", learnMs);
    std::printf("plain website on the offer form: %.1f ms, browser: %.0f ms\n", Median(plain),
                Median(browser));
    std::printf("browser website: first %.0f ms, next %.0f ms, peak %.0f MB per page\n", first,
                Median(next), perPage);
    std::printf("browser/plain ratio on the same form: %.0f\n", Median(browser) / Median(plain));
    return 0;
}
