/*
 * Resolves a typed name to list positions by trying three filters from the strictest to the
 * loosest and stopping at the first that finds something. All three use one scan helper, so
 * positions come back in list order and can go straight to ChoiceLines when the user has to
 * choose.
 */
#include "cli/namematch.h"

#include <QString>

#include "cli/termtext.h"

namespace {

template <typename Pred>
std::vector<std::size_t> Where(const std::vector<NamedItem> &items, Pred pred) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (pred(items[i]))
            found.push_back(i);
    return found;
}

}  // namespace

bool IsWholeName(const NamedItem &item, const std::string &typed) {
    return item.name == typed || (!item.group.empty() && typed == item.group + "/" + item.name);
}

std::vector<std::size_t> MatchName(const std::vector<NamedItem> &items, const std::string &typed) {
    auto found = Where(items, [&](const NamedItem &item) { return item.name == typed; });
    if (!found.empty())
        return found;
    found = Where(items, [&](const NamedItem &item) {
        return item.name != typed && IsWholeName(item, typed);
    });
    // Every name contains the empty text, so an empty typed name ends here instead of matching the
    // whole list.
    if (!found.empty() || typed.empty())
        return found;
    const QString part = QString::fromUtf8(typed);
    // "lamp" finds both "Desk Lamp" and "Lampshade": two indexes, so ambiguous.
    return Where(items, [&](const NamedItem &item) {
        return QString::fromUtf8(item.name).contains(part, Qt::CaseInsensitive);
    });
}

std::string ChoiceLines(const std::vector<NamedItem> &items,
                        const std::vector<std::size_t> &which) {
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i : which) {
        rows.push_back({"  " + TerminalText(items[i].name)});
        if (!items[i].group.empty())
            rows.back().push_back("(" + TerminalText(items[i].group) + ")");
    }
    return FormatTable(rows);
}
