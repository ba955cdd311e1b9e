#include "tools/sampledata.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include "app/elementflags.h"
#include "app/upublic.h"
#include "demo/demoaccount.h"
#include "extract/formscan.h"
#include "store/connection.h"
#include "store/dberror.h"
#include "store/query.h"
#include "store/schema.h"

namespace sample {
namespace {

// Element flags as the website dialog stores them.
constexpr long long kBound = FlagMask(kFlagPreDefined);
constexpr long long kOnImage = FlagMask(kFlagOnImage);
constexpr long long kLive = FlagMask(kFlagLive);
// A control that a browser finds by its selector; the button it presses; a step.
constexpr long long kSelector = FlagMask(kFlagSelector);
constexpr long long kPressedButton = FlagMask(kFlagSubmitter) | FlagMask(kFlagPressed);
constexpr long long kStep = FlagMask(kFlagStep);

// Methods of a URL.
enum { kGet = 1, kPost = 2 };

struct ElementDef {
    std::string name;
    int kind;
    std::string value;      // a fixed value (ignored when bound)
    std::string attribute;  // the bound attribute's name, or empty
    long long extra = 0;    // kOnImage, kLive
    std::vector<std::pair<std::string, std::string>> options;  // (text, value) of a select
};

struct UrlDef {
    std::string page;    // the address of the page that holds the form
    std::string action;  // where the form is sent
    int met;
    int tag;
    std::vector<ElementDef> elements;
    std::string failtext = {};  // the URL's failure text, when it has one
    std::string oktext = {};    // its success text
};

struct SiteDef {
    std::string name;
    std::vector<UrlDef> urls;
    bool browser = false;  // read and sent in a browser; its elements keep the page's order
};

class Writer {
  public:
    explicit Writer(Connection &conn) : q_(conn) {}

    long long Templet(const std::string &name, long long utid, long long uid, long long tag) {
        return Insert("insert into tmps(tnam,utid,uid,tag) values(?,?,?,?)",
                      {name, utid, uid, tag});
    }
    long long Attribute(long long tid, const std::string &name) {
        return Insert("insert into itms(tid,inam) values(?,?)", {tid, name});
    }
    long long Product(long long tid, const std::string &name) {
        return Insert("insert into prds(tid,pnam) values(?,?)", {tid, name});
    }
    void Value(long long pid, long long iid, const std::string &val) {
        q_.Exec("insert into nvds(pid,iid,val) values(?,?,?)", {pid, iid, val});
    }

    // A website as the website dialog stores it: created with its templet and name, its
    // URLs saved one by one in their order, its elements in the list's name order, and
    // the membership bit set on closing when it has a registration URL.
    void Website(long long tid, const SiteDef &site,
                 const std::map<std::string, long long> &userAttrs,
                 const std::map<std::string, long long> &productAttrs) {
        const long long wid = Insert("insert into wsit(tid,nam) values(?,?)", {tid, site.name});
        long long onu = 0;
        bool registration = false;
        for (const UrlDef &u : site.urls) {
            const long long uid =
                Insert("insert into urls(wid,url,act,met,tag,onu) values(?,?,?,?,?,?)",
                       {wid, u.page, u.action, static_cast<long long>(u.met),
                        static_cast<long long>(u.tag), onu++});
            if (!u.failtext.empty() || !u.oktext.empty()) {
                q_.Exec("insert into urlchecks(uid,oktext,failtext) values(?,?,?)",
                        {uid, u.oktext, u.failtext});
            }
            registration = registration || u.tag == RegUser;
            // Login and registration send the user's values, submissions the product's.
            const auto &attrs = u.tag == FormSubmit ? productAttrs : userAttrs;
            std::vector<ElementDef> elements = u.elements;
            // A browser fills and presses in the page's order, which Get Element keeps.
            if (!site.browser)
                std::stable_sort(
                    elements.begin(), elements.end(),
                    [](const ElementDef &a, const ElementDef &b) { return a.name < b.name; });
            for (const ElementDef &e : elements)
                Element(uid, e, attrs);
        }
        if (registration)
            q_.Exec("update wsit set tag=1 where wid=?", {wid});
        if (site.browser)
            q_.Exec("insert into wsengine(wid,engine) values(?,1)", {wid});
    }

  private:
    long long Insert(const char *sql, const SqlParams &params) {
        q_.Exec(sql, params);
        return q_.LastInsertId();
    }

    void Element(long long uid, const ElementDef &e,
                 const std::map<std::string, long long> &attrs) {
        long long flg = e.kind | e.extra;
        long long iid = 0;
        std::string val = e.value;
        if (!e.attribute.empty()) {
            // A bound element keeps no value of its own.
            flg |= kBound;
            iid = attrs.at(e.attribute);
            val.clear();
        }
        const long long eid = Insert("insert into nves(uid,nam,val,iid,flg) values(?,?,?,?,?)",
                                     {uid, e.name, val, iid, flg});
        for (const auto &[text, value] : e.options)
            q_.Exec("insert into opts(eid,onam,oval) values(?,?,?)", {eid, text, value});
    }

    Query q_;
};

// An element whose value is the product's (or the user's) value of an attribute.
ElementDef Bound(const char *name, int kind, const char *attribute) {
    return {name, kind, "", attribute, 0, {}};
}
// A control without a name, bound, that a browser finds by its selector.
ElementDef BoundAt(const char *selector, int kind, const char *attribute,
                   std::vector<std::pair<std::string, std::string>> options = {}) {
    return {selector, kind, "", attribute, kSelector, std::move(options)};
}
// An element with a value of its own.
ElementDef Fixed(const char *name, int kind, std::string value, long long extra = 0,
                 std::vector<std::pair<std::string, std::string>> options = {}) {
    return {name, kind, std::move(value), "", extra, std::move(options)};
}

std::vector<SiteDef> DemoSites(const std::string &site) {
    const auto at = [&site](const char *path) { return site + path; };
    return {
        {
            "Demo Members", {{at("/register"),
           at("/register"),
           kPost,
           RegUser,
           {Bound("username", KindText, "User Name"), Bound("password", KindPassword, "Password"),
            Bound("email", KindText, "E-mail")}},
          {at("/login"),
           at("/login"),
           kPost,
           UserLogin,
           {Bound("username", KindText, "User Name"), Bound("password", KindPassword, "Password")}},
          {at("/members"),
           at("/members/post"),
           kPost,
           FormSubmit,
           {Fixed("form_id", KindHidden, "listing"),
            Bound("title", KindText, "Title"),
            Bound("description", KindTextarea, "Description"),
            // Bound, yet with the options the page offers, as extraction stored them.
            {"category",
             KindSelect,
             "",
             "Category",
             0,
             {{"Bikes", "bikes"},
              {"Outdoor", "outdoor"},
              {"Home and garden", "home"},
              {"Furniture", "furniture"},
              {"Other", "other"}}},
            Bound("condition", KindRadio, "Condition"),
            Bound("price", KindText, "Price"),
            Fixed("agree", KindCheckbox, "yes")},
           // The answer links to the new listing: its success text names the link "item".
           "",
           R"re(<a href="(?<item>[^"]+)">View your listing)re"}}},
        {"Demo Contact",
         {{at("/contact"),
           at("/contact"),
           kPost,
           FormSubmit,
           {Bound("name", KindText, "Contact Name"), Bound("email", KindText, "Contact E-mail"),
            Bound("message", KindTextarea, "Description"),
            Fixed("code", KindText, at("/captcha.png"), kOnImage)}}}},
        {"Demo Search",
         {{at("/search"),
           at("/search/results"),
           kGet,
           FormSubmit,
           {Bound("q", KindText, "Keywords"), Fixed("scope", KindSelect, "all", 0,
                                                    {{"Everything", "all"},
                                                     {"Titles only", "titles"},
                                                     {"Descriptions", "descriptions"}})}}}},
        {"Demo Two Forms",
         {{at("/two-forms"),
           at("/newsletter"),
           kPost,
           FormSubmit,
           {Bound("email", KindText, "Contact E-mail")}},
          {at("/two-forms"),
           at("/feedback"),
           kPost,
           FormSubmit,
           {Fixed("rating", KindRadio, "5"), Bound("comment", KindTextarea, "Description")}}}},
        // The token was read from the page on the day the form was learnt: stale in any
        // later session, so it is marked to be read from the live page at run time. The
        // site refuses a stale one with status 200, so its error text is the failure text.
        {"Demo Offer",
         {{at("/offer"),
           at("/offer"),
           kPost,
           FormSubmit,
           {Fixed("token", KindHidden, "5f0c2a9e81d34b67a0e9c3d2b1f47a86", kLive),
            Bound("title", KindText, "Title"), Bound("price", KindText, "Price"),
            Bound("email", KindText, "Contact E-mail")},
           "token did not match"}}},
        // Forms that the pages' scripts build and send: only a browser can send them. Their
        // controls without names are found by the selectors that Get Element gave them.
        {"Demo Ad (Browser)",
         {{at("/ads/new"),
           at("/ads/new"),
           kPost,
           FormSubmit,
           {BoundAt("#ad-title", KindText, "Title"), BoundAt("#ad-price", KindText, "Price"),
            BoundAt("#ad-category", KindSelect, "Category",
                    {{"Bikes", "bikes"},
                     {"Outdoor", "outdoor"},
                     {"Home and garden", "home"},
                     {"Furniture", "furniture"},
                     {"Other", "other"}}),
            BoundAt("#ad-description", KindTextarea, "Description"),
            BoundAt("#ad-email", KindText, "Contact E-mail"),
            Fixed("#app > button:nth-of-type(1)", KindSubmit, "Publish",
                  kPressedButton | kSelector)},
           "",
           "is online"}},
         true},
        {"Demo Wizard (Browser)",
         {{at("/wizard"),
           at("/wizard"),
           kPost,
           FormSubmit,
           {Bound("name", KindText, "Contact Name"), Bound("email", KindText, "Contact E-mail"),
            Fixed("#app > form:nth-of-type(1) > button:nth-of-type(1)", KindButton, "Next",
                  kStep | kSelector),
            Bound("message", KindTextarea, "Description"),
            Fixed("#app > form:nth-of-type(1) > button:nth-of-type(1)", KindSubmit, "Send",
                  kPressedButton | kSelector)},
           "",
           "was sent"}},
         true},
        {"Demo Quick Offer (Browser)",
         {{at("/quick-offer"),
           at("/quick-offer"),
           kPost,
           FormSubmit,
           {Bound("item", KindText, "Title"), Bound("price", KindText, "Price"),
            Fixed("#app > form:nth-of-type(1) > button:nth-of-type(1)", KindSubmit, "Send offer",
                  kPressedButton | kSelector)},
           "",
           "was received"}},
         true},
    };
            }

        }  // namespace

        void WriteSampleData(Connection & conn, const std::string &site) {
            conn.ExecScript("begin");
            try {
                Writer w(conn);
                // The user templet first: a product templet names one of its users.
                const long long members = w.Templet("Members", 0, 0, 2);
                std::map<std::string, long long> userAttrs;
                for (const char *name : {"User Name", "Password", "E-mail"})
                    userAttrs[name] = w.Attribute(members, name);
                const long long user = w.Product(members, "Demo Member");
                w.Value(user, userAttrs["User Name"], DemoAccount::kUserName);
                w.Value(user, userAttrs["Password"], DemoAccount::kPassword);
                w.Value(user, userAttrs["E-mail"], DemoAccount::kEmail);

                const long long ads = w.Templet("Classified Ads", members, user, 1);
                std::map<std::string, long long> attrs;
                for (const char *name : {"Title", "Description", "Category", "Condition", "Price",
                                         "Contact Name", "Contact E-mail", "Keywords"})
                    attrs[name] = w.Attribute(ads, name);

                struct ProductDef {
                    const char *name;
                    std::vector<std::pair<const char *, std::string>> values;
                };
                const std::vector<ProductDef> products = {
                    {"Mountain Bike",
                     {{"Title", "Mountain bike, 21 gears"},
                      {"Description",
                       "Aluminium frame, new tyres.\r\nRidden twice & kept indoors."},
                      {"Category", "bikes"},
                      {"Condition", "used"},
                      {"Price", "349.00"},
                      {"Contact Name", "Ann O'Neill"},
                      {"Contact E-mail", "ann@example.com"},
                      {"Keywords", "mountain bike"}}},
                    {"Reading Lamp",
                     {{"Title", "Brass reading lamp"},
                      {"Description", "Warm light \xE2\x80\x93 40 cm arm, \"as new\"."},
                      {"Category", "home"},
                      {"Condition", "new"},
                      {"Price", "25"},
                      {"Contact Name", "Ann O'Neill"},
                      {"Contact E-mail", "ann@example.com"},
                      {"Keywords", "lamp"}}},
                };
                for (const ProductDef &p : products) {
                    const long long pid = w.Product(ads, p.name);
                    for (const auto &[attr, val] : p.values)
                        w.Value(pid, attrs.at(attr), val);
                }

                for (const SiteDef &s : DemoSites(site))
                    w.Website(ads, s, userAttrs, attrs);
                conn.ExecScript("commit");
            } catch (...) {
                try {
                    conn.ExecScript("rollback");
                } catch (...) {
                }
                throw;
            }
        }

        void CreateSampleDatabaseFile(const std::string &path, const std::string &site) {
            CreateDatabaseFile(path);  // refuses an existing file before anything is written
            try {
                Connection conn;
                conn.Open(path);
                WriteSampleData(conn, site);
            } catch (...) {
                // The file is ours, made a moment ago: a half-made sample must not stay behind.
                std::error_code ec;
                for (const char *suffix : {"", "-journal", "-wal", "-shm"})
                    std::filesystem::remove(path + suffix, ec);
                throw;
            }
        }

    }  // namespace sample
