#include "importlist/listrow.h"

#include <algorithm>

#include "app/elementflags.h"
#include "app/upublic.h"
#include "bind/formchoice.h"

namespace {

bool PageSettled(const ListPage &page) {
    return page.state != ListPage::State::Waiting;
}

std::string CountText(const LearnedUrl &url) {
    std::string text =
        std::to_string(url.bound) + " bound, " + std::to_string(url.unbound.size()) + " unbound";
    // A run asks the user for the characters of its validation image.
    if (std::any_of(url.url.elements.begin(), url.url.elements.end(),
                    [](const TWElement &e) { return GetBit(e.flg, kFlagOnImage); }))
        text += ", an image to read";
    return text;
}

// A URL that is to be learned later: its page is known, its form is not.
TWUrl UnlearnedUrl(const std::string &address, int tag) {
    TWUrl u;
    u.url = address;
    u.tag = tag;
    return u;
}

std::vector<std::string> AttributeNames(const std::vector<TempletAttribute> &attributes) {
    std::vector<std::string> names;
    names.reserve(attributes.size());
    for (const TempletAttribute &a : attributes)
        names.push_back(a.name);
    return names;
}

}  // namespace

bool ListRow::Settled() const {
    return PageSettled(page) && (!HasLogin() || PageSettled(loginPage));
}

void LearnRow(ListRow &row, const ListTemplet &templet) {
    const RememberedBindings *remembered = &templet.remembered;
    if (!row.formByUser)
        row.form =
            row.page.Loaded() ? ChooseForm(row.page.forms, AttributeNames(templet.product)) : -1;
    if (row.form >= static_cast<int>(row.page.forms.size()))
        row.form = -1;
    row.submit = {};
    if (row.form >= 0)
        row.submit =
            LearnListUrl(row.entry.address, row.page.forms[static_cast<std::size_t>(row.form)],
                         FormSubmit, templet, remembered, row.acceptUnsure);
    row.loginForm = row.loginPage.Loaded() ? ChooseLoginForm(row.loginPage.forms) : -1;
    row.login = {};
    if (row.loginForm >= 0)
        row.login = LearnListUrl(row.entry.login,
                                 row.loginPage.forms[static_cast<std::size_t>(row.loginForm)],
                                 UserLogin, templet, remembered, row.acceptUnsure);
    // A form that creates an account becomes the website's registration URL, bound to the
    // user templet, wherever the list's pages show one.
    row.regForm = -1;
    row.regOnLogin = false;
    row.registry = {};
    if (row.page.Loaded())
        row.regForm = ChooseRegistrationForm(row.page.forms);
    if (row.regForm < 0 && row.loginPage.Loaded()) {
        row.regForm = ChooseRegistrationForm(row.loginPage.forms);
        row.regOnLogin = row.regForm >= 0;
    }
    if (row.regForm == row.form && !row.regOnLogin)
        row.regForm = -1;
    if (row.regForm >= 0) {
        const ListPage &page = row.regOnLogin ? row.loginPage : row.page;
        row.registry = LearnListUrl(row.regOnLogin ? row.entry.login : row.entry.address,
                                    page.forms[static_cast<std::size_t>(row.regForm)], RegUser,
                                    templet, remembered, row.acceptUnsure);
    }
}

bool AcceptedByDefault(const ListRow &row) {
    // A validation image needs the user's word in the website dialog before the website can
    // be sent: as learned, its field would go out empty.
    return row.storedAs.empty() && row.wid == 0 && (row.form >= 0 || row.regForm >= 0) &&
           (!row.HasLogin() || row.loginForm >= 0) && row.submit.imageCodes.empty() &&
           row.login.imageCodes.empty() && row.registry.imageCodes.empty() &&
           row.submit.questions.empty() && row.login.questions.empty() &&
           row.registry.questions.empty();
}

void LearnRowAndTick(ListRow &row, const ListTemplet &templet) {
    LearnRow(row, templet);
    if (!row.acceptedByUser)
        row.accepted = AcceptedByDefault(row);
}

std::vector<std::string> RowProblems(const ListRow &row) {
    std::vector<std::string> problems;
    if (!row.storedAs.empty())
        problems.push_back("already stored as website \"" + row.storedAs + "\"");
    if (row.storedAs.empty() || PageSettled(row.page)) {
        const std::string page = PageProblem(row.page);
        if (!page.empty())
            problems.push_back(page);
        else if (row.form < 0 && !(row.regForm >= 0 && !row.regOnLogin))
            problems.push_back("only a search or login form");
    }
    if (row.HasLogin()) {
        const std::string login = PageProblem(row.loginPage);
        if (!login.empty())
            problems.push_back("login page: " + login);
        else if (row.loginForm < 0)
            problems.push_back("login page: no login form");
    }
    auto imageProblem = [&](const LearnedUrl &learned, const std::string &where) {
        for (const std::string &name : learned.imageCodes)
            problems.push_back(where + "validation image in \"" + name +
                               "\": set it up in the website dialog");
        for (const std::string &name : learned.questions)
            problems.push_back(where + "a question in \"" + name +
                               "\": answer it in the website dialog");
    };
    if (row.form >= 0)
        imageProblem(row.submit, "");
    if (row.loginForm >= 0)
        imageProblem(row.login, "login page: ");
    if (row.regForm >= 0)
        imageProblem(row.registry, "registration: ");
    return problems;
}

std::string FieldsText(const ListRow &row) {
    std::string text;
    if (row.form >= 0)
        text = CountText(row.submit);
    if (row.loginForm >= 0)
        text += (text.empty() ? "" : "; ") + std::string("login ") + CountText(row.login);
    if (row.regForm >= 0)
        text += (text.empty() ? "" : "; ") + std::string("registration ") + CountText(row.registry);
    return text;
}

namespace {

// The learned URLs of the row with the words that name them in the review.
std::vector<std::pair<const LearnedUrl *, const char *>> LearnedOf(const ListRow &row) {
    std::vector<std::pair<const LearnedUrl *, const char *>> out;
    if (row.form >= 0)
        out.emplace_back(&row.submit, "");
    if (row.loginForm >= 0)
        out.emplace_back(&row.login, "login page: ");
    if (row.regForm >= 0)
        out.emplace_back(&row.registry, "registration: ");
    return out;
}

}  // namespace

std::string FieldsTip(const ListRow &row) {
    std::string text;
    for (const auto &[learned, where] : LearnedOf(row)) {
        const std::string fields = LearnedFieldsText(*learned);
        if (fields.empty())
            continue;
        if (!text.empty())
            text += "\n";
        if (*where)
            text += std::string(where) + "\n";
        text += fields;
    }
    return text;
}

int UnsureCount(const ListRow &row) {
    int n = 0;
    for (const auto &[learned, where] : LearnedOf(row))
        for (const LearnedField &f : learned->fields)
            n += f.state == LearnedField::State::Unsure || f.state == LearnedField::State::Accepted;
    return n;
}

std::string UnsureText(const ListRow &row) {
    std::string text;
    for (const auto &[learned, where] : LearnedOf(row))
        for (const LearnedField &f : learned->fields)
            if (f.state == LearnedField::State::Unsure || f.state == LearnedField::State::Accepted)
                text += (text.empty() ? "" : ", ") + f.name + " \u2192 " + f.attribute +
                        (f.state == LearnedField::State::Unsure ? "?" : "");
    return text;
}

std::vector<LearnedField> AcceptedFields(const ListRow &row) {
    std::vector<LearnedField> out;
    for (const auto &[learned, where] : LearnedOf(row))
        for (const LearnedField &f : learned->fields)
            if (f.state == LearnedField::State::Accepted)
                out.push_back(f);
    return out;
}

std::string UnboundText(const ListRow &row) {
    std::string text;
    for (const std::string &f : row.submit.unbound)
        text += (text.empty() ? "" : "\n") + f;
    for (const std::string &f : row.login.unbound)
        text += (text.empty() ? "" : "\n") + f + " (login)";
    return text;
}

SiteRecord SiteOfRow(const ListRow &row) {
    SiteRecord site;
    site.nam = row.entry.name;
    site.url = row.entry.address;
    site.browser = row.page.browser;
    if (row.regForm >= 0)
        site.urls.push_back(row.registry.url);
    if (row.HasLogin())
        site.urls.push_back(row.loginForm >= 0 ? row.login.url
                                               : UnlearnedUrl(row.entry.login, UserLogin));
    // A page that only registers has nothing to submit a product with.
    if (row.form >= 0 || row.regForm < 0 || row.regOnLogin)
        site.urls.push_back(row.form >= 0 ? row.submit.url
                                          : UnlearnedUrl(row.entry.address, FormSubmit));
    for (TWUrl &u : site.urls)
        AcceptLearnedGuesses(u);
    return site;
}
