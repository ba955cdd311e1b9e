#include "cli/catalog.h"

#include "app/udm.h"
#include "engine/runlog.h"

namespace {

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

std::vector<TempletInfo> ReadTemplets() {
    std::vector<TempletInfo> templets;
    Query &q = dm->qryM;
    for (q.Open("select t.tid,t.tnam,t.uid,coalesce(p.pnam,'') from tmps t "
                "left join prds p on p.pid=t.uid where t.tag=1 order by t.tid");
         !q.Eof(); q.Next())
        templets.push_back({q.Int(0), q.Str(1), q.Int(2), q.Str(3)});
    q.Close();
    return templets;
}

std::vector<ProductInfo> ReadProducts() {
    std::vector<ProductInfo> products;
    Query &q = dm->qryN;
    for (const TempletInfo &t : ReadTemplets()) {
        for (q.Open("select pid,pnam from prds where tid=? order by pid", {t.tid}); !q.Eof();
             q.Next())
            products.push_back({q.Int(0), q.Str(1), t});
    }
    q.Close();
    return products;
}

std::vector<SiteState> ReadSiteStates(long long tid, long long pid) {
    std::vector<SiteState> sites;
    Query &q = dm->qryM;
    // The product's last log row decides, as in the window's list.
    for (q.Open("select w.wid,w.nam,w.tag,l.flg,l.dating,exists(select 1 from logs r where "
                "r.wid=w.wid and r.swi=? and r.flg=?) from wsit w "
                "left join logs l on l.rowid=(select max(rowid) from logs where pid=? and "
                "wid=w.wid and swi=?) "
                "where w.tid=? order by w.wid",
                {static_cast<long long>(kLogRegistration), static_cast<long long>(kLogSending), pid,
                 static_cast<long long>(kLogSubmission), tid});
         !q.Eof(); q.Next()) {
        SiteState s;
        s.row = {q.Int(0), q.Str(1), q.Int(2), static_cast<int>(q.Int(3)), q.Int(5) != 0};
        s.dating = q.Str(4);
        sites.push_back(std::move(s));
    }
    q.Close();
    return sites;
}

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
