#include "engine/siteurls.h"

#include "app/udm.h"
#include "app/upublic.h"
#include "engine/parallelrun.h"
#include "engine/siteplan.h"

namespace {

// The one row of a single website's run. Nothing of it is recorded: its caller logs what it
// needs.
class OneWebsite : public RunJob {
  public:
    OneWebsite(QWidget *owner, SitePlan plan) : owner_(owner), plan_(std::move(plan)) {}

    int Count() const override { return 1; }
    bool ShowsProgress() const override { return false; }
    RunSite Prepare(int pos) override {
        RunSite site;
        site.pos = pos;
        site.wid = plan_.wid;
        site.recorded = false;
        site.plan = std::move(plan_);
        return site;
    }
    void WriteMarker(const RunSite &) override {}
    void WriteOutcome(const RunSite &, const SiteOutcome &) override {}
    void RemoveMarker(const RunSite &) override {}
    void Recorded(const RunSite &, const SiteOutcome &outcome) override { outcome_ = outcome; }
    void AskImage(const RunSite &site, const std::string &logUrl, const std::string &imgUrl,
                  std::function<void(std::optional<std::string>)> answer) override {
        // No prompt installed counts as a cancel: nobody can read the image. The image
        // comes in the website's session, with the page's cookies.
        if (!dm->imgValPrompt) {
            answer(std::nullopt);
            return;
        }
        const std::unique_ptr<HttpClient> client = dm->http.ForSession(SiteSession(site.wid));
        answer(dm->imgValPrompt(owner_, *client, logUrl, imgUrl));
    }

    const SiteOutcome &Outcome() const { return outcome_; }

  private:
    QWidget *owner_;
    SitePlan plan_;
    SiteOutcome outcome_;
};

}  // namespace

unsigned char RunSiteUrls(QWidget *owner, long long productId, long long websiteId, int actType,
                          SiteOutcome *outcome) {
    SitePlan plan;
    plan.wid = websiteId;
    plan.mainType = actType;
    plan.main = ReadPlanUrls(websiteId, actType, productId, &plan.failure, &plan.secrets);
    if (outcome)
        *outcome = SiteOutcome{};
    if (actType == FormSubmit && plan.main.empty())
        return 3;
    if (plan.main.empty())
        return 1;
    plan.host = PlanHost(plan);
    OneWebsite job(owner, std::move(plan));
    ParallelRun run(dm->net, job, RunLimits{1, 1});
    // A command of one website stopped says why in the request's own words.
    run.SetStopReason({});
    run.Run();
    if (outcome)
        *outcome = job.Outcome();
    return static_cast<unsigned char>(job.Outcome().result == 1 ? 1 : 2);
}
