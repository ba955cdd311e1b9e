#include "cli/catalog.h"

namespace {

// The names must stand in the same order as the items, since an index found in one is used in the
// other. The result refers into items and must not outlive that vector.
template <typename Item>
const Item &FindOne(const std::vector<Item> &items, const std::vector<NamedItem> &names,
                    const std::string &typed, const char *kind, NameUse use) {
    const std::vector<std::size_t> found = MatchName(names, typed);
    if (found.size() == 1 && (use == NameUse::Read || IsWholeName(names[found.front()], typed)))
        return items[found.front()];
    std::string text;
    if (found.size() == 1) {
        text = "\"" + typed + "\" is only a part of the " + kind +
               "'s name; give the whole name to send or change data:\n" + ChoiceLines(names, found);
    } else if (found.empty()) {
        std::vector<std::size_t> all;
        for (std::size_t i = 0; i < names.size(); ++i)
            all.push_back(i);
        text = std::string("no ") + kind + " is named \"" + typed + "\"";
        text += all.empty() ? std::string("; the database has none.\n")
                            : std::string(". The ") + kind + "s are:\n" + ChoiceLines(names, all);
    } else {
        text = "\"" + typed + "\" names more than one " + kind + ":\n" + ChoiceLines(names, found);
    }
    throw NameError(text);
}

}  // namespace

std::vector<NamedItem> Names(const std::vector<TempletInfo> &templets) {
    std::vector<NamedItem> names;
    for (const TempletInfo &t : templets)
        names.push_back({t.name, {}});
    return names;
}

std::vector<NamedItem> Names(const std::vector<ProductInfo> &products) {
    std::vector<NamedItem> names;
    for (const ProductInfo &p : products)
        names.push_back({p.name, p.templet.name});
    return names;
}

ProductInfo FindProduct(const std::string &typed, NameUse use) {
    const std::vector<ProductInfo> products = ReadProducts();
    // Returned by value, so the entry is copied out before the local list it lies in is destroyed.
    return FindOne(products, Names(products), typed, "product", use);
}

TempletInfo FindTemplet(const std::string &typed, NameUse use) {
    const std::vector<TempletInfo> templets = ReadTemplets();
    return FindOne(templets, Names(templets), typed, "templet", use);
}

SiteState FindSite(long long tid, long long pid, const std::string &typed) {
    const std::vector<SiteState> sites = ReadSiteStates(tid, pid);
    std::vector<NamedItem> names;
    for (const SiteState &s : sites)
        names.push_back({s.row.name, {}});
    return FindOne(sites, names, typed, "website", NameUse::Read);
}

TempletInfo FindTempletOrProduct(const std::string &typed) {
    const std::vector<TempletInfo> templets = ReadTemplets();
    const std::vector<std::size_t> templet = MatchName(Names(templets), typed);
    if (templet.size() == 1)
        return templets[templet.front()];
    const std::vector<ProductInfo> products = ReadProducts();
    const std::vector<std::size_t> product = MatchName(Names(products), typed);
    if (product.size() == 1 && templet.empty())
        return products[product.front()].templet;
    // Neither names one: the templets' words say why.
    if (!templet.empty())
        return FindTemplet(typed, NameUse::Read);
    if (!product.empty())
        return FindProduct(typed, NameUse::Read).templet;
    return FindTemplet(typed, NameUse::Read);
}
