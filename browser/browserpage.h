#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

class QWebEngineProfile;
class QWebEnginePage;

// One browser page with a profile of its own (off the record: its cookies and cache live
// in memory and are its own), and no view. Everything runs on the thread that made it, by
// callbacks; none of them runs once the page is destroyed, so destroying it stops it at once.
class BrowserPage : public QObject {
  public:
    using Ms = std::chrono::milliseconds;

    explicit BrowserPage(QObject *parent = nullptr);
    ~BrowserPage() override;
    BrowserPage(const BrowserPage &) = delete;
    BrowserPage &operator=(const BrowserPage &) = delete;

    // Loads an address; done gets "" when it loaded, else why not. At most limit.
    void Load(const std::string &url, Ms limit, std::function<void(std::string)> done);
    // Waits until the document has been loaded and unchanged for quiet, with none of its
    // scripts' requests unanswered, at most limit; done gets whether it settled.
    void Settle(Ms quiet, Ms limit, std::function<void(bool)> done);
    // Waits until every control of refs can be found, the document has been unchanged for
    // quiet and its scripts' requests are answered, at most limit; done gets whether it was.
    void WaitFor(const QJsonArray &refs, Ms quiet, Ms limit, std::function<void(bool)> done);
    // Runs one of the program's page functions with its arguments; done gets its result
    // (an empty object when the page could not run it).
    void Call(const char *function, const QJsonValue &args, std::function<void(QJsonObject)> done);

    // Navigations started so far, and whether one is under way.
    int Navigations() const { return navigations_; }
    bool Loading() const { return loading_; }
    // Why the last load failed ("" when it did not).
    const std::string &LoadError() const { return loadError_; }
    // Texts the page's scripts showed in alert boxes since the last call, taken.
    std::string TakeAlerts();
    // Set once the page's helper process has ended: why.
    const std::string &Crashed() const { return crashed_; }
    // Called when the helper process ends.
    void OnCrash(std::function<void(std::string)> handler) { onCrash_ = std::move(handler); }

  private:
    class Page;
    void LoadEnded(const std::string &error);
    void SettlePoll(std::chrono::steady_clock::time_point until, Ms quiet, QJsonArray refs,
                    std::shared_ptr<std::function<void(bool)>> done);

    std::unique_ptr<QWebEngineProfile> profile_;
    std::unique_ptr<Page> page_;
    std::shared_ptr<bool> alive_;
    QTimer loadTimer_;
    std::function<void(std::string)> loadDone_;
    int navigations_ = 0;
    bool loading_ = false;
    std::string loadError_;
    std::string alerts_;
    std::string crashed_;
    std::function<void(std::string)> onCrash_;
};

// The program's page functions, read once: the shared helpers and every function.
const QString &PageLibrary();
