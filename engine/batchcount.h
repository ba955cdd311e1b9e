#pragma once

#include <QString>
#include <functional>

#include "engine/outcomeclass.h"

// Counters of a batch run. Result 1 counts a success, 2 a failure (or a skipped website),
// both also in "all"; 3 (nothing to submit) is left out of every counter.
struct BatchCount {
    int succ = 0;
    int fail = 0;
    int all = 0;
    // The recorded outcomes by class.
    int classes[kOutcomeClasses] = {};
    void Add(int result);
    void AddClass(OutcomeClass cls);
};

// The outcomes by class, in the classes' order: "Posted 40, Awaiting 12, Field error 3";
// "" when none was recorded.
QString ClassCounts(const BatchCount &count);

// "Done! Succ:%d, Fail/Ignore:%d, All:%d", then the class counts in brackets when there are
// any: "Done! Succ:52, Fail/Ignore:3, All:55 (Posted 40, Awaiting 12, Field error 3)"
QString SubmitSummary(const BatchCount &count);
// "Done! Succ:%d, Fail:%d, All:%d"
QString RegisterSummary(const BatchCount &count);

// The batch loop: for positions 0 to n - 1, runs perSite(pos) and counts its result, then
// calls afterSite(pos) (pending window messages run there) and leaves the loop when stopped()
// is true; the website just handled is the last one. Errors pass through.
BatchCount RunBatch(int n, const std::function<int(int)> &perSite,
                    const std::function<void(int)> &afterSite,
                    const std::function<bool()> &stopped);
