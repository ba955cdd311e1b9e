#include "check/formcompare.h"

#include <algorithm>

#include "app/elementflags.h"
#include "app/upublic.h"
#include "bind/validationimage.h"
#include "engine/pagetext.h"
#include "extract/ascii.h"
#include "extract/charref.h"
#include "extract/charset.h"
#include "extract/htmltokenizer.h"

namespace {

long long KindOf(long long flg) {
    return GetBits(flg, 1, kElementKindBits);
}

// The names a URL's form sends by: fields typed in by hand (kind Custom) need not be on the
// page, and a field without a name is not looked for.
std::vector<std::string> StoredNames(const CheckUrl &url) {
    std::vector<std::string> names;
    for (const CheckField &f : url.fields)
        if (!f.name.empty() && KindOf(f.flg) != KindCustom &&
            std::find(names.begin(), names.end(), f.name) == names.end())
            names.push_back(f.name);
    return names;
}

std::set<std::string> LiveNames(const PageForm &form) {
    std::set<std::string> names;
    for (const FormElement &e : form.elements)
        if (!e.name.empty())
            names.insert(e.name);
    return names;
}

std::string NameList(const std::vector<std::string> &names) {
    constexpr std::size_t kShown = 6;
    std::string list;
    for (std::size_t i = 0; i < names.size() && i < kShown; ++i)
        list += (i ? ", " : "") + names[i];
    if (names.size() > kShown)
        list += " and " + std::to_string(names.size() - kShown) + " more";
    return list;
}

bool HasLoginForm(const std::vector<PageForm> &forms) {
    for (const PageForm &f : forms)
        for (const FormElement &e : f.elements)
            if ((e.flg & 31) == KindPassword)
                return true;
    return false;
}

}  // namespace

std::set<std::string> RequiredFields(std::string_view page) {
    std::set<std::string> names;
    HtmlTokenizer tokens(page);
    HtmlToken t;
    for (tokens.Next(t); t.kind != HtmlToken::End; tokens.Next(t)) {
        if (t.kind != HtmlToken::StartTag)
            continue;
        if (EqualNoCase(t.name, "script")) {
            tokens.ReadContent(HtmlTokenizer::Content::Script, "script");
            continue;
        }
        if (!EqualNoCase(t.name, "input") && !EqualNoCase(t.name, "select") &&
            !EqualNoCase(t.name, "textarea"))
            continue;
        const std::string_view *name = t.Attribute(HtmlAttr::Name);
        if (!name || name->empty())
            continue;
        const std::string_view raw = page.substr(t.pos, tokens.Position() - t.pos);
        std::string aria;
        if (RawAttribute(raw, "required") ||
            (RawAttribute(raw, "aria-required", &aria) && AsciiLowered(aria) == "true"))
            names.insert(DecodeCharRefs(*name));
    }
    return names;
}

CheckedPage ReadLivePage(std::string_view body, const std::string &finalUrl,
                         std::string_view contentType) {
    CheckedPage page;
    const PageScan scan = ScanPage(body, finalUrl, contentType);
    page.forms = scan.forms;
    page.required = RequiredFields(DecodePage(body, contentType).text);
    return page;
}

UrlFinding CompareUrl(const CheckUrl &url, const CheckedPage &page, bool browser) {
    UrlFinding f;
    f.uid = url.uid;
    f.tag = url.tag;
    const bool login = url.tag == UserLogin;
    if (page.status != CheckedPage::Status::Read) {
        f.gone = page.status == CheckedPage::Status::Gone;
        f.unreachable = !f.gone;
        f.error = page.error;
        if (login && f.gone)
            f.changes.push_back("login page gone");
        return f;
    }
    // A link and a URL never learned have no form to compare.
    if (!url.IsForm())
        return f;

    const std::vector<std::string> stored = StoredNames(url);
    const PageForm *match = browser ? nullptr : FindForm(page.forms, url.act, url.met);
    if (!match) {
        // Moved elsewhere or sent another way: the form that shares most of the fields.
        std::size_t best = 0;
        for (const PageForm &form : page.forms) {
            const std::set<std::string> live = LiveNames(form);
            std::size_t shared = 0;
            for (const std::string &n : stored)
                shared += live.count(n);
            if (shared > best) {
                best = shared;
                match = &form;
            }
        }
        // Fewer than half the fields in common is another form.
        if (match && best * 2 < stored.size())
            match = nullptr;
    }
    std::vector<std::string> changes;
    if (!match) {
        changes.push_back(!login && HasLoginForm(page.forms)
                              ? "form gone (the page shows a login form)"
                          : login ? "login form gone"
                                  : "form gone");
    } else {
        const FormTarget target = TargetOf(*match);
        if (!browser && target.action != url.act)
            changes.push_back("action changed");
        if (!browser && target.met != url.met)
            changes.push_back(target.met == 2 ? "method changed to POST" : "method changed to GET");
        const std::set<std::string> live = LiveNames(*match);
        std::vector<std::string> gone;
        for (const std::string &n : stored)
            if (!live.count(n))
                gone.push_back(n);
        if (!gone.empty())
            changes.push_back((gone.size() == 1 ? "field gone: " : "fields gone: ") +
                              NameList(gone));
        std::vector<std::string> added;
        for (const FormElement &e : match->elements) {
            const int kind = e.flg & 31;
            if (e.name.empty() || kind == KindHidden || kind == KindSubmit || kind == KindButton ||
                kind == KindImage || kind == KindReset ||
                std::find(stored.begin(), stored.end(), e.name) != stored.end() ||
                std::find(added.begin(), added.end(), e.name) != added.end())
                continue;
            if (page.required.count(e.name))
                added.push_back(e.name);
        }
        if (!added.empty())
            changes.push_back(
                (added.size() == 1 ? "new required field: " : "new required fields: ") +
                NameList(added));
        const bool imageBefore =
            std::any_of(url.fields.begin(), url.fields.end(),
                        [](const auto &s) { return GetBit(s.flg, kFlagOnImage); });
        if (!imageBefore && FindImageCode(*match))
            changes.push_back("a validation image appeared");
        f.live = *match;
    }
    if (login && !changes.empty()) {
        std::string all;
        for (const std::string &c : changes)
            all += (all.empty() ? "" : ", ") + c;
        changes = {"login page changed: " + all};
    }
    f.changes = std::move(changes);
    return f;
}

SiteFinding SiteFindingOf(std::vector<UrlFinding> urls) {
    SiteFinding s;
    bool gone = false, unreachable = false, changed = false;
    for (const UrlFinding &u : urls) {
        gone = gone || (u.gone && u.tag != UserLogin);
        unreachable = unreachable || u.unreachable;
        changed = changed || !u.changes.empty();
    }
    s.state = gone          ? CheckState::Gone
              : unreachable ? CheckState::Unreachable
              : changed     ? CheckState::Changed
                            : CheckState::Unchanged;
    s.urls = std::move(urls);
    return s;
}

std::string SiteFinding::Text() const {
    std::string text = CheckStateName(state);
    std::string why;
    for (const UrlFinding &u : urls) {
        if (state == CheckState::Gone && u.gone && u.tag != UserLogin) {
            why = u.error;
            break;
        }
        if (state == CheckState::Unreachable && u.unreachable) {
            why = u.error;
            break;
        }
        if (state == CheckState::Changed)
            for (const std::string &c : u.changes)
                if (why.find(c) == std::string::npos)
                    why += (why.empty() ? "" : "; ") + c;
    }
    return why.empty() ? text : text + ": " + why;
}

bool SiteFinding::CanLearnAgain() const {
    return std::any_of(urls.begin(), urls.end(),
                       [](const UrlFinding &u) { return u.live && !u.changes.empty(); });
}

const char *CheckStateName(CheckState state) {
    switch (state) {
        case CheckState::Unchanged:
            return "Unchanged";
        case CheckState::Changed:
            return "Changed";
        case CheckState::Gone:
            return "Gone";
        case CheckState::Unreachable:
            return "Unreachable";
    }
    return "";
}
