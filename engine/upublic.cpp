#include "engine/upublic.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/udm.h"
#include "app/upublic.h"
#include "engine/siteplan.h"
#include "engine/siterun.h"

namespace {

// The tasks a website's run hands to the waiting caller's thread, run between its waits.
class TaskQueue {
  public:
    void Push(std::function<void()> task) {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks_.push_back(std::move(task));
        cv_.notify_all();
    }
    // Waits up to a few milliseconds for tasks and runs them.
    void RunFor(std::chrono::milliseconds wait) {
        std::deque<std::function<void()>> tasks;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            cv_.wait_for(lock, wait, [this] { return !tasks_.empty(); });
            tasks.swap(tasks_);
        }
        for (auto &task : tasks)
            task();
    }

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> tasks_;
};

}  // namespace

unsigned char RunSiteUrls(QWidget *owner, long long productId, long long websiteId, int actType,
                          TRunOutcome *outcome) {
    TRunOutcome local;
    TRunOutcome &out = outcome ? *outcome : local;
    out.reason.clear();

    SitePlan plan;
    plan.wid = websiteId;
    plan.mainType = actType;
    plan.main = ReadPlanUrls(websiteId, actType, productId, &plan.failure, &plan.secrets);
    if (actType == FormSubmit && plan.main.empty())
        return 3;
    if (plan.main.empty())
        return 1;

    // The queue outlives this call: a task posted late finds it and is never run.
    auto queue = std::make_shared<TaskQueue>();
    bool ended = false;
    SiteOutcome result;
    std::unique_ptr<HttpClient> client = dm->http.ForSession(SiteSession(websiteId));
    SiteRunEvents events;
    events.image = [owner, &client](const std::string &logUrl, const std::string &imgUrl,
                                    std::function<void(std::optional<std::string>)> answer) {
        // No prompt installed counts as a cancel: nobody can read the image.
        answer(dm->imgValPrompt ? dm->imgValPrompt(owner, *client, logUrl, imgUrl) : std::nullopt);
    };
    events.done = [&](SiteOutcome o) {
        result = std::move(o);
        ended = true;
    };
    auto run =
        SiteRun::Start(dm->net, SiteSession(websiteId), std::move(plan), std::move(events),
                       [queue](std::function<void()> task) { queue->Push(std::move(task)); });
    const int disconnects = dm->http.Disconnects();
    bool stopped = false;
    while (!ended) {
        queue->RunFor(std::chrono::milliseconds(5));
        if (ended)
            break;
        dm->http.RunPump();
        if (!stopped && dm->http.Disconnects() != disconnects) {
            stopped = true;
            run->Stop({});
        }
    }
    out.address = result.address;
    for (const std::string &m : result.missing) {
        bool known = false;
        for (const std::string &k : out.missing)
            known = known || k == m;
        if (!known)
            out.missing.push_back(m);
    }
    // A failure names the missing fields of every call that shared the outcome.
    out.reason = result.result == 1 || result.reason.empty() || result.reason == "Stop!"
                     ? result.reason
                     : result.reason + MissingText(out.missing);
    return static_cast<unsigned char>(result.result == 1 ? 1 : 2);
}
