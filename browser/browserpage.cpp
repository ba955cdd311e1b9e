#include "browser/browserpage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace {

QString ReadScript(const char *name) {
    QFile f(QStringLiteral(":/browser/js/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

}  // namespace

const QString &PageLibrary() {
    static const QString library = ReadScript("prelude.js") + ReadScript("readforms.js") +
                                   ReadScript("fill.js") + ReadScript("outcome.js");
    return library;
}

// A page that answers its scripts' dialogs itself: alerts are kept for the outcome, a
// question is answered yes (as the user who pressed the button would), a prompt is
// cancelled, and no window is opened. Its console stays quiet.
class BrowserPage::Page : public QWebEnginePage {
  public:
    Page(QWebEngineProfile *profile, BrowserPage &owner) : QWebEnginePage(profile), owner_(owner) {}

  protected:
    void javaScriptAlert(const QUrl &, const QString &msg) override {
        owner_.alerts_ += (owner_.alerts_.empty() ? "" : "\n") + msg.toStdString();
    }
    bool javaScriptConfirm(const QUrl &, const QString &) override { return true; }
    bool javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) override {
        return false;
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int,
                                  const QString &) override {}
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }

  private:
    BrowserPage &owner_;
};

BrowserPage::BrowserPage(QObject *parent)
    : QObject(parent),
      profile_(std::make_unique<QWebEngineProfile>()),
      alive_(std::make_shared<bool>(true)) {
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile_->setSpellCheckEnabled(false);
    QWebEngineScript hooks;
    hooks.setName(QStringLiteral("quillmate-hooks"));
    hooks.setSourceCode(ReadScript("hooks.js"));
    hooks.setInjectionPoint(QWebEngineScript::DocumentCreation);
    hooks.setWorldId(QWebEngineScript::MainWorld);
    hooks.setRunsOnSubFrames(true);
    profile_->scripts()->insert(hooks);

    page_ = std::make_unique<Page>(profile_.get(), *this);
    QWebEngineSettings *s = page_->settings();
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::WebGLEnabled, false);
    // A page without a view counts as hidden, whose timers the browser slows down: the
    // forms that scripts build after a delay would come late.
    page_->setVisible(true);

    loadTimer_.setSingleShot(true);
    connect(&loadTimer_, &QTimer::timeout, this, [this] {
        page_->triggerAction(QWebEnginePage::Stop);
        LoadEnded("no answer for " + std::to_string(loadTimer_.interval() / 1000) + " s");
    });
    connect(page_.get(), &QWebEnginePage::loadStarted, this, [this] {
        ++navigations_;
        loading_ = true;
    });
    connect(page_.get(), &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo &info) {
                if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus)
                    return;
                if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
                    loadError_ = "HTTP status " + std::to_string(info.errorCode());
                else
                    loadError_ = info.errorString().toStdString();
            });
    connect(page_.get(), &QWebEnginePage::loadFinished, this, [this](bool ok) {
        loading_ = false;
        if (ok)
            loadError_.clear();
        else if (loadError_.empty())
            loadError_ = "the page could not be loaded";
        LoadEnded(ok ? std::string() : loadError_);
    });
    connect(page_.get(), &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus, int code) {
                crashed_ =
                    "the browser's helper process ended (exit code " + std::to_string(code) + ")";
                LoadEnded(crashed_);
                if (onCrash_)
                    onCrash_(crashed_);
            });
    connect(page_.get(), &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl &origin, QWebEnginePage::Feature feature) {
                page_->setFeaturePermission(origin, feature,
                                            QWebEnginePage::PermissionDeniedByUser);
            });
}

BrowserPage::~BrowserPage() {
    *alive_ = false;
    // The page goes before its profile.
    page_.reset();
    profile_.reset();
}

void BrowserPage::Load(const std::string &url, Ms limit, std::function<void(std::string)> done) {
    loadDone_ = std::move(done);
    loadError_.clear();
    loadTimer_.start(static_cast<int>(limit.count()));
    page_->load(QUrl(QString::fromStdString(url)));
}

void BrowserPage::LoadEnded(const std::string &error) {
    loadTimer_.stop();
    if (!loadDone_)
        return;
    auto done = std::move(loadDone_);
    loadDone_ = nullptr;
    done(error);
}

std::string BrowserPage::TakeAlerts() {
    std::string taken;
    taken.swap(alerts_);
    return taken;
}

void BrowserPage::Call(const char *function, const QJsonValue &args,
                       std::function<void(QJsonObject)> done) {
    const QString json =
        QString::fromUtf8(QJsonDocument(QJsonArray{args}).toJson(QJsonDocument::Compact));
    // A function that throws answers with its error, which no caller mistakes for a result.
    const QString script = QStringLiteral("(function(){\n") + PageLibrary() +
                           QStringLiteral("\ntry { return JSON.stringify(") +
                           QLatin1String(function) + QStringLiteral("(...") + json +
                           QStringLiteral(
                               ")); } catch (e) { return JSON.stringify({error: "
                               "String(e)}); }\n})()");
    std::weak_ptr<bool> alive = alive_;
    page_->runJavaScript(script, QWebEngineScript::MainWorld,
                         [alive, done = std::move(done)](const QVariant &result) {
                             const auto a = alive.lock();
                             if (!a || !*a)
                                 return;
                             done(QJsonDocument::fromJson(result.toString().toUtf8()).object());
                         });
}

void BrowserPage::Settle(Ms quiet, Ms limit, std::function<void(bool)> done) {
    SettlePoll(std::chrono::steady_clock::now() + limit, quiet, {},
               std::make_shared<std::function<void(bool)>>(std::move(done)));
}

void BrowserPage::WaitFor(const QJsonArray &refs, Ms quiet, Ms limit,
                          std::function<void(bool)> done) {
    SettlePoll(std::chrono::steady_clock::now() + limit, quiet, refs,
               std::make_shared<std::function<void(bool)>>(std::move(done)));
}

void BrowserPage::SettlePoll(std::chrono::steady_clock::time_point until, Ms quiet, QJsonArray refs,
                             std::shared_ptr<std::function<void(bool)>> done) {
    Call("ready", refs, [this, until, quiet, refs, done](QJsonObject s) {
        const double still = s.value("now").toDouble() - s.value("changed").toDouble();
        const bool settled = !loading_ && s.value("ready").toString() == "complete" &&
                             s.value("found").toBool() &&
                             still >= static_cast<double>(quiet.count()) &&
                             s.value("started").toInt() <= s.value("answered").toInt();
        if (settled || !crashed_.empty() || std::chrono::steady_clock::now() >= until) {
            (*done)(settled);
            return;
        }
        QTimer::singleShot(
            20, this, [this, until, quiet, refs, done] { SettlePoll(until, quiet, refs, done); });
    });
}
