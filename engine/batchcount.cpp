#include "engine/batchcount.h"

void TBatchCount::Add(int result) {
    if (result == 3)
        return;
    ++all;
    if (result == 1)
        ++succ;
    else if (result == 2)
        ++fail;
}

QString SubmitSummary(const TBatchCount &count) {
    return QString::asprintf("Done! Succ:%d, Fail/Ignore:%d, All:%d", count.succ, count.fail,
                             count.all);
}

QString RegisterSummary(const TBatchCount &count) {
    return QString::asprintf("Done! Succ:%d, Fail:%d, All:%d", count.succ, count.fail, count.all);
}

TBatchCount RunBatch(int n, const std::function<int(int)> &perSite,
                     const std::function<void(int)> &afterSite,
                     const std::function<bool()> &stopped) {
    TBatchCount count;
    for (int pos = 0; pos < n; ++pos) {
        count.Add(perSite(pos));
        afterSite(pos);
        if (stopped())
            break;
    }
    return count;
}
