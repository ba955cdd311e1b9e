/*
 * Turns a scanned form's fields and target into the element and URL records that the website
 * dialog edits.
 */
#include "ui/site/uformrows.h"

#include "app/upublic.h"

namespace {
constexpr int kHiddenKind = 4;
}  // namespace

std::vector<TWElement> ExtractedElements(const std::vector<FormElement> &fields) {
    std::vector<TWElement> elements;
    elements.reserve(fields.size());
    for (const FormElement &f : fields) {
        TWElement e;
        e.nam = f.name;
        e.val = f.value;
        e.flg = f.flg;
        // The scanned kind number is already the element's flags; only the live-value bit is added
        // here.
        if (f.flg == kHiddenKind)
            e.flg = SetBit(e.flg, kLiveValueBit, true);
        e.options.reserve(f.options.size());
        for (const ElementOption &o : f.options)
            e.options.push_back({o.onam, o.oval});
        elements.push_back(std::move(e));
    }
    return elements;
}

void TakeFormTarget(TWUrl &url, const FormTarget &target) {
    url.act = target.action;
    // Zero stands for a method that is not taken over.
    if (target.met != 0)
        url.met = target.met;
}
