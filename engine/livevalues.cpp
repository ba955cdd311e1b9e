#include "engine/livevalues.h"

#include <unordered_map>
#include <unordered_set>

#include "app/elementflags.h"
#include "app/upublic.h"
#include "extract/formscan.h"

namespace {

// The value a field holds on the page, nothing for a radio group or select that has no
// chosen option.
std::optional<std::string> ValueOf(const FormElement &e) {
    const int kind = static_cast<int>(GetBits(e.flg, 1, kElementKindBits));
    if ((kind == KindRadio || kind == KindSelect) && GetBit(e.flg, kFlagToggle) &&
        !GetBit(e.flg, kFlagOn))
        return std::nullopt;
    return e.value;
}

// The first form that holds every one of the names.
const PageForm *FormHolding(const std::vector<PageForm> &forms,
                            const std::unordered_map<std::string, std::size_t> &wanted) {
    // seen[k]: the last form that held name k, so that each name counts once per form.
    std::vector<std::size_t> seen(wanted.size(), SIZE_MAX);
    for (std::size_t f = 0; f < forms.size(); ++f) {
        std::size_t held = 0;
        for (const FormElement &e : forms[f].elements) {
            const auto it = wanted.find(e.name);
            if (it != wanted.end() && seen[it->second] != f) {
                seen[it->second] = f;
                ++held;
            }
        }
        if (held == wanted.size())
            return &forms[f];
    }
    return nullptr;
}

}  // namespace

std::vector<std::optional<std::string>> LiveValues(std::string_view page, std::string_view pageUrl,
                                                   std::string_view act, int met,
                                                   const std::vector<std::string> &names,
                                                   std::string_view contentType, ScanStats *stats) {
    std::vector<std::optional<std::string>> values(names.size());
    const std::unordered_set<std::string_view> asked(names.begin(), names.end());
    const PageScan scan = ScanPage(page, pageUrl, contentType, stats, &asked);
    std::unordered_map<std::string, std::size_t> wanted;
    for (const std::string &name : names)
        wanted.emplace(name, wanted.size());
    const PageForm *form = FindForm(scan.forms, act, met);
    if (!form && !wanted.empty())
        form = FormHolding(scan.forms, wanted);
    if (!form)
        return values;
    // The page's values of each name, in order.
    std::vector<std::vector<std::optional<std::string>>> byName(wanted.size());
    for (const FormElement &e : form->elements) {
        const auto it = wanted.find(e.name);
        if (it != wanted.end())
            byName[it->second].push_back(ValueOf(e));
    }
    std::vector<std::size_t> used(wanted.size(), 0);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::size_t k = wanted.at(names[i]);
        if (used[k] < byName[k].size())
            values[i] = byName[k][used[k]];
        ++used[k];
    }
    return values;
}
