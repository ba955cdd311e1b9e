#include "importlist/listpage.h"

#include "browser/liveform.h"

#include <algorithm>

#include "extract/ascii.h"

namespace {

bool ContainsNoCase(std::string_view text, std::string_view word) {
    const auto it = std::search(text.begin(), text.end(), word.begin(), word.end(),
                                [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
    return it != text.end();
}

}  // namespace

bool ListPage::IsWebPage() const {
    return contentType.empty() || ContainsNoCase(contentType, "html") ||
           ContainsNoCase(contentType, "xml");
}

bool HasScripts(std::string_view page) {
    // The tag's name ends where a blank, "/" or ">" follows it.
    std::size_t from = 0;
    while (true) {
        const auto it = std::search(page.begin() + static_cast<std::ptrdiff_t>(from), page.end(),
                                    std::begin("<script"), std::end("<script") - 1,
                                    [](char a, char b) { return AsciiLower(a) == b; });
        if (it == page.end())
            return false;
        const std::size_t after = static_cast<std::size_t>(it - page.begin()) + 7;
        if (after >= page.size())
            return false;
        const char c = page[after];
        if (c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f')
            return true;
        from = after;
    }
}

ListPage ReadListPage(const HttpResponse &response, const std::string &address) {
    ListPage page;
    page.status = response.status;
    page.finalUrl = response.finalUrl.empty() ? address : response.finalUrl;
    page.contentType = response.contentType;
    if (response.cancelled) {
        page.state = ListPage::State::Cancelled;
        return page;
    }
    if (!response.ok) {
        page.state = ListPage::State::Failed;
        page.error = response.error;
        return page;
    }
    page.state = ListPage::State::Loaded;
    if (page.IsWebPage()) {
        page.forms = ScanPage(response.body, page.finalUrl, response.contentType).forms;
        // A row keeps its forms while the list is reviewed: a page of a hundred thousand
        // forms must not keep them all.
        page.formCount = page.forms.size();
        if (page.forms.size() > ListPage::kMaxFormsKept) {
            page.forms.resize(ListPage::kMaxFormsKept);
            page.forms.shrink_to_fit();
        }
        page.scripts = HasScripts(response.body);
    }
    return page;
}

bool NeedsBrowser(const ListPage &page) {
    return page.Loaded() && page.IsWebPage() && page.scripts && !page.browser &&
           !HasUsableForm(page.forms);
}

std::string PageProblem(const ListPage &page) {
    switch (page.state) {
        case ListPage::State::Waiting:
            return "loading...";
        case ListPage::State::Cancelled:
            return "not fetched: cancelled";
        case ListPage::State::Failed:
            if (page.status != 0)
                return "error status " + std::to_string(page.status);
            return "not fetched: " + page.error;
        case ListPage::State::Loaded:
            break;
    }
    if (!page.forms.empty())
        return {};
    if (!page.IsWebPage())
        return "not a web page (" + page.contentType + ")";
    if (page.scripts)
        return "JavaScript-only page: its form is not in the page's HTML";
    return "no form";
}
