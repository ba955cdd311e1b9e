#include "browser/browserenv.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QNetworkProxy>
#include <QUrl>

namespace {

// Chromium's own background traffic (updates, reports, sync, suggestions) is never wanted:
// the pages a run opens are its only traffic.
constexpr const char *kQuietFlags =
    "--disable-background-networking --disable-component-update --disable-domain-reliability "
    "--disable-breakpad --disable-sync --no-pings --no-first-run "
    "--disable-background-timer-throttling --disable-renderer-backgrounding "
    "--disable-features=Translate,MediaRouter,OptimizationHints,AutofillServerCommunication";

}  // namespace

void PrepareBrowserEnvironment() {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--disable-background-networking"))
        flags += QByteArray(flags.isEmpty() ? "" : " ") + kQuietFlags;
    // Chromium will not start with its sandbox as root; as any other user it keeps it.
    if (geteuid() == 0 && !flags.contains("--no-sandbox"))
        flags += " --no-sandbox";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    // The browser's start-up notes about its graphics are no user's business.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext=false"));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

std::string BrowserHelperProblem() {
    QString path = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (path.isEmpty())
        path = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + "/QtWebEngineProcess";
    const QFileInfo helper(path);
    if (!helper.exists())
        return "the browser's helper program is missing (" + path.toStdString() +
               "); install the package libqt6webenginecore6-bin";
    if (!helper.isExecutable())
        return "the browser's helper program cannot be started (" + path.toStdString() + ")";
    return {};
}

void ApplyBrowserProxy(const std::string &proxy) {
    if (proxy.empty()) {
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::DefaultProxy));
        return;
    }
    const QUrl url(QString::fromStdString(proxy));
    const QString scheme = url.scheme().toLower();
    const bool socks = scheme.startsWith("socks");
    QNetworkProxy p(socks ? QNetworkProxy::Socks5Proxy : QNetworkProxy::HttpProxy, url.host(),
                    static_cast<quint16>(url.port(socks ? 1080 : 8080)));
    p.setUser(url.userName(QUrl::FullyDecoded));
    p.setPassword(url.password(QUrl::FullyDecoded));
    QNetworkProxy::setApplicationProxy(p);
}
