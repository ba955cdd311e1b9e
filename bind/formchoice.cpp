#include "bind/formchoice.h"

#include <algorithm>
#include <initializer_list>
#include <set>

#include "bind/bindingproposal.h"
#include "bind/fieldmeaning.h"
#include "bind/fieldwords.h"
#include "extract/formscan.h"

namespace {

struct FieldCounts {
    int passwords = 0;
    int textareas = 0;
    int toFill = 0;  // fields a person types or chooses, passwords left out
    bool searchBox = false;
    // Fields a login form never has: a password typed twice, a name, a birthday, an
    // address, a telephone, an e-mail address beside a user name.
    bool email = false, userName = false, personal = false;
    bool filled = false;           // a user name or e-mail address shown already: an account's page
    bool changesPassword = false;  // a new or the current password: an account's settings
};

bool MeansSearch(const std::string &text, TextKind kind) {
    return MeaningOf(MeaningWords(text, kind)) == Meaning::Search;
}

// The meanings a field's words express.
std::vector<Meaning> MeaningsOf(const FieldFacts &f) {
    std::vector<Meaning> meanings;
    for (const std::string *text :
         {&f.label, &f.labelledBy, &f.ariaLabel, &f.caption, &f.placeholder})
        if (!text->empty())
            meanings.push_back(MeaningOf(MeaningWords(*text, TextKind::Prose)));
    meanings.push_back(MeaningOf(MeaningWords(f.name, TextKind::Identifier)));
    return meanings;
}

bool Has(const std::vector<Meaning> &meanings, Meaning m) {
    return std::find(meanings.begin(), meanings.end(), m) != meanings.end();
}

bool SaysWord(const FieldFacts &f, std::initializer_list<std::string_view> words) {
    for (const std::string *text :
         {&f.label, &f.labelledBy, &f.ariaLabel, &f.caption, &f.placeholder, &f.name, &f.legend})
        for (const std::string &w : MeaningWords(*text, TextKind::Prose))
            if (std::find(words.begin(), words.end(), w) != words.end())
                return true;
    return false;
}

FieldCounts CountFields(const PageForm &form) {
    FieldCounts n;
    bool newPassword = false;
    for (const FormElement &e : form.elements) {
        const FieldFacts f = FactsOf(e);
        if (IsTrap(f))
            continue;
        if (f.kind == KindPassword) {
            ++n.passwords;
            n.changesPassword = n.changesPassword || SaysWord(f, {"current", "old", "change"});
            newPassword = newPassword || SaysWord(f, {"new"});
            continue;
        }
        if (f.type == "search" || f.name == "q" || f.name == "s" ||
            MeansSearch(f.name, TextKind::Identifier) || MeansSearch(f.label, TextKind::Prose) ||
            MeansSearch(f.placeholder, TextKind::Prose) ||
            MeansSearch(f.ariaLabel, TextKind::Prose)) {
            n.searchBox = true;
            continue;
        }
        if (NeverBoundKind(f.kind, f.type))
            continue;
        if (f.kind == KindTextarea)
            ++n.textareas;
        ++n.toFill;
        const std::vector<Meaning> m = MeaningsOf(f);
        const bool email = f.type == "email" || Has(m, Meaning::Email);
        n.email = n.email || email;
        n.userName = n.userName || Has(m, Meaning::UserName);
        n.filled = n.filled || (!f.value.empty() && (email || Has(m, Meaning::UserName)));
        for (const Meaning personal :
             {Meaning::FirstName, Meaning::LastName, Meaning::Name, Meaning::Birthday,
              Meaning::Phone, Meaning::Zip, Meaning::City, Meaning::Country, Meaning::Gender})
            n.personal = n.personal || Has(m, personal);
    }
    // An e-mail address and a user name: a login asks for one of them.
    n.personal = n.personal || (n.email && n.userName);
    // A new password without the current one changes it where the form asks nothing else
    // or shows the account's name or address already (a profile page); beside a user name
    // or an e-mail address to fill in it is the first one of an account ("new_password" of
    // a registration).
    n.changesPassword =
        n.changesPassword || (newPassword && ((!n.email && !n.userName) || n.filled));
    return n;
}

bool NamedForSearch(const PageForm &form) {
    for (const std::string *text : {&form.id, &form.name, &form.action}) {
        // Whole words are compared: "site_search" matches, "research" does not.
        for (const std::string &w : MeaningWords(*text, TextKind::Identifier))
            if (w == "search" || w == "find")
                return true;
    }
    return false;
}

// What a form says it does, in its id, name, address, heading, legends and buttons:
// registering ("Sign up", "Konto erstellen", "S'inscrire") or logging in ("Log in",
// "Anmelden", "Connexion").
struct FormPurpose {
    bool registers = false, logsIn = false;
};

FormPurpose PurposeOf(const PageForm &form) {
    static constexpr std::string_view kRegister[] = {
        "register",    "registration", "signup",        "join",        "enrol",
        "enroll",      "registrieren", "registrierung", "inscription", "inscrire",
        "inscrivez",   "registro",     "registrarse",   "registrate",  "registrazione",
        "registrati",  "iscriviti",    "iscrizione",    "cadastro",    "cadastre",
        "cadastrar",   "registo",      "registar",      "registrar",   "registreren",
        "registratie", "inschrijven",  "rejestracja",   "zarejestruj", "rejestruj",
        "alta"};
    static constexpr std::pair<std::string_view, std::string_view> kRegisterPairs[] = {
        {"sign", "up"},       {"create", "account"},  {"new", "account"},  {"konto", "erstellen"},
        {"konto", "anlegen"}, {"mitglied", "werden"}, {"creer", "compte"}, {"crear", "cuenta"},
        {"crea", "account"},  {"criar", "conta"},     {"crie", "conta"},   {"account", "aanmaken"},
        {"lid", "worden"},    {"zaloz", "konto"},     {"utworz", "konto"}, {"become", "member"}};
    static constexpr std::string_view kLogin[] = {
        "login",     "signin",    "logon",      "anmelden", "einloggen", "anmeldung",
        "connexion", "connecter", "identifiez", "acceder",  "accedi",    "accesso",
        "entrar",    "entra",     "inloggen",   "zaloguj",  "logowanie"};
    static constexpr std::pair<std::string_view, std::string_view> kLoginPairs[] = {
        {"sign", "in"},        {"log", "in"},         {"log", "on"},
        {"iniciar", "sesion"}, {"iniciar", "sessao"}, {"se", "connecter"}};
    std::vector<std::vector<std::string>> texts;
    for (const std::string *t : {&form.id, &form.name, &form.action, &form.heading})
        texts.push_back(PlainWords(*t));
    for (const FormElement &e : form.elements) {
        const int kind = e.flg & 31;
        if (kind == KindSubmit || kind == KindImage || kind == KindButton) {
            texts.push_back(PlainWords(e.value));
            texts.push_back(PlainWords(e.caption));
        }
        if (!e.legend.empty())
            texts.push_back(PlainWords(e.legend));
    }
    FormPurpose p;
    for (const std::vector<std::string> &words : texts) {
        for (std::size_t i = 0; i < words.size(); ++i) {
            const std::string &w = words[i];
            p.registers = p.registers || std::find(std::begin(kRegister), std::end(kRegister), w) !=
                                             std::end(kRegister);
            p.logsIn =
                p.logsIn || std::find(std::begin(kLogin), std::end(kLogin), w) != std::end(kLogin);
            if (i + 1 >= words.size())
                continue;
            for (const auto &[a, b] : kRegisterPairs)
                p.registers = p.registers || (w == a && words[i + 1] == b);
            for (const auto &[a, b] : kLoginPairs)
                p.logsIn = p.logsIn || (w == a && words[i + 1] == b);
        }
    }
    return p;
}

bool Registers(const PageForm &form, const FieldCounts &n) {
    if (n.passwords == 0 || n.textareas > 0 || n.changesPassword)
        return false;
    const FormPurpose p = PurposeOf(form);
    if (n.passwords >= 2 || n.personal)
        return !(p.logsIn && !p.registers && n.toFill <= 2 && n.passwords == 1);
    return p.registers && !p.logsIn;
}

bool Searches(const PageForm &form, const FieldCounts &n) {
    if (n.passwords > 0 || n.textareas > 0 || n.toFill > 2)
        return false;
    return n.searchBox || NamedForSearch(form);
}

bool LogsIn(const PageForm &form, const FieldCounts &n) {
    return n.passwords == 1 && n.textareas == 0 && n.toFill <= 2 && !n.changesPassword &&
           !Registers(form, n);
}

}  // namespace

bool IsSearchForm(const PageForm &form) {
    return Searches(form, CountFields(form));
}

bool IsLoginForm(const PageForm &form) {
    return LogsIn(form, CountFields(form));
}

bool BindsToUserTemplet(int actType, const PageForm &form) {
    return actType == 2 || actType == 3 || IsLoginForm(form);
}

int BoundAttributeCount(const PageForm &form, const std::vector<std::string> &attributes) {
    std::set<int> bound;
    for (const BindingProposal &p : ProposeBindings(FactsOf(form), attributes))
        if (p.Applied())
            bound.insert(p.attribute);
    return static_cast<int>(bound.size());
}

int ChooseForm(const std::vector<PageForm> &forms, const std::vector<std::string> &attributes) {
    int chosen = -1, bestBound = -1, bestFill = -1;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const FieldCounts n = CountFields(forms[i]);
        if (Searches(forms[i], n) || LogsIn(forms[i], n) || Registers(forms[i], n))
            continue;
        const int bound = BoundAttributeCount(forms[i], attributes);
        const int fill = n.toFill;
        if (bound > bestBound || (bound == bestBound && fill > bestFill)) {
            chosen = static_cast<int>(i);
            bestBound = bound;
            bestFill = fill;
        }
    }
    return chosen;
}

int ChooseLoginForm(const std::vector<PageForm> &forms) {
    for (std::size_t i = 0; i < forms.size(); ++i)
        if (IsLoginForm(forms[i]))
            return static_cast<int>(i);
    for (std::size_t i = 0; i < forms.size(); ++i)
        if (CountFields(forms[i]).passwords > 0 && !IsRegistrationForm(forms[i]))
            return static_cast<int>(i);
    return -1;
}

bool IsRegistrationForm(const PageForm &form) {
    return Registers(form, CountFields(form));
}

int ChooseRegistrationForm(const std::vector<PageForm> &forms) {
    // The one that says it registers, else the one with most fields.
    int chosen = -1, bestFill = -1;
    bool bestSays = false;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const FieldCounts n = CountFields(forms[i]);
        if (!Registers(forms[i], n))
            continue;
        const bool says = PurposeOf(forms[i]).registers;
        if (chosen < 0 || (says && !bestSays) || (says == bestSays && n.toFill > bestFill)) {
            chosen = static_cast<int>(i);
            bestFill = n.toFill;
            bestSays = says;
        }
    }
    return chosen;
}
