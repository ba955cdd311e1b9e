#include "engine/batchcount.h"

void BatchCount::Add(int result) {
    if (result == 3)
        return;
    ++all;
    if (result == 1)
        ++succ;
    else if (result == 2)
        ++fail;
}

void BatchCount::AddClass(OutcomeClass cls) {
    const int n = static_cast<int>(cls);
    if (n > 0 && n < kOutcomeClasses)
        ++classes[n];
}

QString ClassCounts(const BatchCount &count) {
    QString text;
    for (int n = 1; n < kOutcomeClasses; ++n) {
        if (count.classes[n] == 0)
            continue;
        text += (text.isEmpty() ? "" : ", ") +
                QString::fromStdString(ClassShortName(static_cast<OutcomeClass>(n))) + " " +
                QString::number(count.classes[n]);
    }
    return text;
}

QString SubmitSummary(const BatchCount &count) {
    QString text = QString::asprintf("Done! Succ:%d, Fail/Ignore:%d, All:%d", count.succ,
                                     count.fail, count.all);
    const QString classes = ClassCounts(count);
    if (!classes.isEmpty())
        text += " (" + classes + ")";
    return text;
}

QString RegisterSummary(const BatchCount &count) {
    return QString::asprintf("Done! Succ:%d, Fail:%d, All:%d", count.succ, count.fail, count.all);
}

BatchCount RunBatch(int n, const std::function<int(int)> &perSite,
                    const std::function<void(int)> &afterSite,
                    const std::function<bool()> &stopped) {
    BatchCount count;
    for (int pos = 0; pos < n; ++pos) {
        count.Add(perSite(pos));
        afterSite(pos);
        if (stopped())
            break;
    }
    return count;
}
