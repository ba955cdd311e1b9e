#include "engine/runoptions.h"

#include <QSettings>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <chrono>

#include "net/netoptions.h"
#include "net/retryafter.h"

RunOptions RunOptions::Load() {
    RunOptions o;
    QSettings settings;
    settings.beginGroup("run");
    o.atATime = std::clamp(settings.value("atATime", o.atATime).toInt(), kMinAtATime, kMaxAtATime);
    o.browserPages =
        std::clamp(settings.value("browserPages", o.browserPages).toInt(), 1, kMaxBrowserPages);
    o.proxy = settings.value("proxy").toString().toStdString();
    o.proxyUser = settings.value("proxyUser").toString().toStdString();
    o.retries = std::clamp(settings.value("retries", o.retries).toInt(), 0, kMaxRetries);
    o.firstDelay = std::clamp(settings.value("firstDelay", o.firstDelay).toInt(), 0, 600);
    o.laterDelay = std::clamp(settings.value("laterDelay", o.laterDelay).toInt(), 0, 600);
    o.hostGap = std::clamp(settings.value("hostGap", o.hostGap).toInt(), 0, kMaxHostGap);
    o.hostPerDay =
        std::clamp(settings.value("hostPerDay", o.hostPerDay).toInt(), 0, kMaxHostPerDay);
    o.requestLimit =
        std::clamp(settings.value("requestLimit", o.requestLimit).toInt(), 10, kMaxRequestLimit);
    o.caFile = settings.value("caFile").toString().toStdString();
    return o;
}

void RunOptions::Save() const {
    QSettings settings;
    settings.beginGroup("run");
    settings.setValue("atATime", atATime);
    settings.setValue("browserPages", browserPages);
    settings.setValue("proxy", QString::fromStdString(proxy));
    settings.setValue("proxyUser", QString::fromStdString(proxyUser));
    settings.setValue("retries", retries);
    settings.setValue("firstDelay", firstDelay);
    settings.setValue("laterDelay", laterDelay);
    settings.setValue("requestLimit", requestLimit);
    settings.setValue("hostGap", hostGap);
    settings.setValue("hostPerDay", hostPerDay);
    settings.setValue("caFile", QString::fromStdString(caFile));
}

RunLimits RunOptions::Limits() const {
    RunLimits limits;
    limits.atATime = std::clamp(atATime, kMinAtATime, kMaxAtATime);
    limits.browserPages = std::clamp(browserPages, 1, kMaxBrowserPages);
    limits.hostGap = std::chrono::seconds(std::clamp(hostGap, 0, kMaxHostGap));
    limits.hostPerDay = std::clamp(hostPerDay, 0, kMaxHostPerDay);
    return limits;
}

std::string RunOptions::CheckProxy(const std::string &proxy) {
    if (proxy.empty())
        return {};
    const QUrl url(QString::fromStdString(proxy), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (proxy.find("://") == std::string::npos ||
        (scheme != "http" && scheme != "https" && scheme != "socks5" && scheme != "socks5h"))
        return "The proxy must start with http://, https:// or socks5://.";
    if (!url.isValid() || url.host().isEmpty())
        return "The proxy must be an address such as http://proxy.example:3128.";
    if (!url.userInfo().isEmpty())
        return "Give the proxy's user and password in their own fields.";
    // The library that uses it must read it too.
    const std::string problem = ProxyAddressProblem(proxy);
    if (!problem.empty())
        return "The proxy must be an address such as http://proxy.example:3128: " + problem + ".";
    return {};
}

std::string RunOptions::Problem() const {
    std::string problem = CheckProxy(proxy);
    if (problem.empty())
        problem = ProxyAddressProblem(ProxyAddress());
    if (!problem.empty())
        return "The proxy of the run options (" + proxy + ") can not be used: " + problem;
    problem = CaFileProblem(caFile);
    if (!problem.empty())
        return "The run options name " + problem;
    return {};
}

std::string RunOptions::ProxyAddress() const {
    if (proxy.empty())
        return {};
    QUrl url(QString::fromStdString(proxy));
    if (!proxyUser.empty()) {
        // The setters take the text literally and the full encoding below escapes it: an @ in the
        // password becomes %40 and cannot end the user part early.
        url.setUserName(QString::fromStdString(proxyUser));
        url.setPassword(QString::fromStdString(proxyPassword));
    }
    return url.toString(QUrl::FullyEncoded).toStdString();
}

NetSettings RunOptions::Apply(NetSettings settings) const {
    settings.proxy = ProxyAddress();
    // The file chosen, else the one the environment names, else the one set before.
    const std::string ca = caFile.empty() ? CaFileFromEnvironment() : caFile;
    if (!ca.empty())
        settings.caFile = ca;
    settings.limits.total = std::chrono::seconds(requestLimit);
    settings.retry.delays.clear();
    for (int i = 0; i < retries; ++i)
        settings.retry.delays.push_back(
            BackoffCap(std::chrono::seconds(firstDelay), std::chrono::seconds(laterDelay), i));
    return settings;
}
