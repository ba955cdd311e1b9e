#include "engine/outcomeclass.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "engine/pagetext.h"
#include "extract/ascii.h"
#include "extract/charref.h"
#include "extract/charset.h"
#include "extract/formscan.h"
#include "extract/htmltokenizer.h"

namespace {

struct Phrases {
    OutcomeClass cls;
    std::vector<std::string_view> phrases;  // in lower case
};

// The answers' phrases, in the order they are tried: every sign of trouble before any that
// says the data was taken. English, German, French, Spanish, Italian, Portuguese, Dutch and
// Polish; whole words, so "merci" never matches "commercial".
const std::vector<Phrases> &PhraseTable() {
    static const std::vector<Phrases> table = {
        {OutcomeClass::WrongImage,
         {"wrong captcha",
          "incorrect captcha",
          "invalid captcha",
          "captcha is incorrect",
          "captcha is wrong",
          "captcha was incorrect",
          "wrong security code",
          "security code is incorrect",
          "incorrect security code",
          "verification code is incorrect",
          "invalid verification code",
          "wrong verification code",
          "the characters you entered",
          "falscher sicherheitscode",
          "sicherheitscode ist falsch",
          "falsches captcha",
          "captcha ist falsch",
          "bestätigungscode ist falsch",
          "code de sécurité incorrect",
          "captcha incorrect",
          "code de vérification incorrect",
          "código de seguridad incorrecto",
          "captcha incorrecto",
          "código de verificación incorrecto",
          "codice di sicurezza errato",
          "captcha errato",
          "codice di verifica errato",
          "código de segurança incorreto",
          "captcha incorreto",
          "código de verificação incorreto",
          "onjuiste beveiligingscode",
          "beveiligingscode is onjuist",
          "captcha is onjuist",
          "verificatiecode is onjuist",
          "nieprawidłowy kod z obrazka",
          "błędny kod z obrazka",
          "nieprawidłowa captcha",
          "kod weryfikacyjny jest nieprawidłowy",
          "nieprawidłowy kod weryfikacyjny"}},
        {OutcomeClass::Duplicate,
         {"already exists",
          "already been posted",
          "already posted",
          "already been submitted",
          "already submitted",
          "already registered",
          "already in use",
          "already taken",
          "duplicate entry",
          "duplicate submission",
          "duplicate post",
          "duplicate ad",
          "duplicate listing",
          "is a duplicate",
          "existiert bereits",
          "bereits vorhanden",
          "bereits veröffentlicht",
          "bereits eingetragen",
          "bereits registriert",
          "doppelter eintrag",
          "déjà publié",
          "déjà publiée",
          "existe déjà",
          "déjà été publié",
          "déjà été publiée",
          "déjà utilisé",
          "déjà enregistré",
          "doublon",
          "ya existe",
          "ya ha sido publicado",
          "ya publicado",
          "ya está registrado",
          "ya está en uso",
          "duplicado",
          "esiste già",
          "già pubblicato",
          "già registrato",
          "già in uso",
          "duplicato",
          "já existe",
          "já foi publicado",
          "já está registrado",
          "já está em uso",
          "bestaat al",
          "al geplaatst",
          "al geregistreerd",
          "al in gebruik",
          "dubbele",
          "już istnieje",
          "został już opublikowany",
          "już zarejestrowany",
          "jest już zajęty",
          "duplikat"}},
        {OutcomeClass::RateLimited,
         {"too many requests",   "too many attempts",  "too many submissions",
          "rate limit",          "rate limited",       "you are posting too fast",
          "slow down",           "zu viele anfragen",  "zu viele versuche",
          "trop de requêtes",    "trop de tentatives", "demasiadas solicitudes",
          "demasiados intentos", "troppe richieste",   "troppi tentativi",
          "muitas solicitações", "muitas requisições", "muitas tentativas",
          "te veel verzoeken",   "te veel pogingen",   "zbyt wiele żądań",
          "zbyt wiele prób",     "zbyt wiele zapytań"}},
        {OutcomeClass::Forbidden,
         {"access denied",        "access forbidden",    "you have been blocked",
          "you are blocked",      "has been blocked",    "you have been banned",
          "you are banned",       "has been banned",     "not allowed to post",
          "spam detected",        "zugriff verweigert",  "sie wurden gesperrt",
          "wurde gesperrt",       "accès refusé",        "accès interdit",
          "vous avez été bloqué", "acceso denegado",     "has sido bloqueado",
          "ha sido bloqueado",    "accesso negato",      "sei stato bloccato",
          "acesso negado",        "você foi bloqueado",  "foi bloqueado",
          "toegang geweigerd",    "je bent geblokkeerd", "is geblokkeerd",
          "odmowa dostępu",       "dostęp zabroniony",   "zostałeś zablokowany",
          "został zablokowany"}},
        {OutcomeClass::LoginFailed,
         {"invalid username or password",
          "invalid user name or password",
          "incorrect username or password",
          "wrong username or password",
          "incorrect password",
          "wrong password",
          "invalid password",
          "login failed",
          "invalid login",
          "you must be logged in",
          "please log in",
          "please login",
          "falsches passwort",
          "passwort ist falsch",
          "ungültiger benutzername",
          "anmeldung fehlgeschlagen",
          "bitte melden sie sich an",
          "mot de passe incorrect",
          "identifiants incorrects",
          "échec de la connexion",
          "veuillez vous connecter",
          "contraseña incorrecta",
          "usuario o contraseña incorrectos",
          "inicio de sesión fallido",
          "debe iniciar sesión",
          "password errata",
          "nome utente o password errati",
          "accesso non riuscito",
          "devi effettuare l'accesso",
          "senha incorreta",
          "usuário ou senha inválidos",
          "falha no login",
          "você precisa estar logado",
          "onjuist wachtwoord",
          "ongeldige gebruikersnaam",
          "inloggen mislukt",
          "je moet ingelogd zijn",
          "nieprawidłowe hasło",
          "błędny login lub hasło",
          "logowanie nie powiodło się",
          "musisz być zalogowany"}},
        {OutcomeClass::FieldError,
         {"this field is required",
          "please fill in",
          "please enter a valid",
          "is not valid",
          "is invalid",
          "ist ein pflichtfeld",
          "bitte füllen sie",
          "ist ungültig",
          "ce champ est obligatoire",
          "n'est pas valide",
          "este campo es obligatorio",
          "no es válido",
          "questo campo è obbligatorio",
          "non è valido",
          "este campo é obrigatório",
          "não é válido",
          "dit veld is verplicht",
          "is ongeldig",
          "to pole jest wymagane",
          "jest nieprawidłowy",
          "jest nieprawidłowe"}},
        {OutcomeClass::Awaiting,
         {"awaiting approval",
          "awaiting moderation",
          "awaiting review",
          "pending approval",
          "pending moderation",
          "pending review",
          "will be reviewed",
          "under review",
          "must be approved",
          "once it has been approved",
          "once approved",
          "after approval",
          "wird geprüft",
          "wartet auf freigabe",
          "muss freigeschaltet werden",
          "nach prüfung",
          "nach der prüfung",
          "nach freigabe",
          "en attente de modération",
          "en attente de validation",
          "en attente d'approbation",
          "après validation",
          "en cours de validation",
          "pendiente de aprobación",
          "pendiente de moderación",
          "pendiente de revisión",
          "será revisado",
          "será revisada",
          "en revisión",
          "in attesa di approvazione",
          "in attesa di moderazione",
          "dopo l'approvazione",
          "in fase di revisione",
          "aguardando aprovação",
          "aguardando moderação",
          "pendente de aprovação",
          "em análise",
          "após aprovação",
          "wacht op goedkeuring",
          "in afwachting van goedkeuring",
          "wordt beoordeeld",
          "wordt gecontroleerd",
          "na goedkeuring",
          "oczekuje na akceptację",
          "oczekuje na zatwierdzenie",
          "oczekuje na moderację",
          "zostanie sprawdzone",
          "zostanie sprawdzony",
          "po zatwierdzeniu"}},
        {OutcomeClass::Posted,
         {"thank you",
          "thanks for",
          "thanks!",
          "successfully",
          "has been posted",
          "has been published",
          "has been submitted",
          "has been received",
          "has been sent",
          "is now live",
          "vielen dank",
          "danke für",
          "erfolgreich",
          "wurde veröffentlicht",
          "wurde gespeichert",
          "wurde gesendet",
          "merci",
          "avec succès",
          "a été publiée",
          "a été publié",
          "a bien été",
          "gracias",
          "con éxito",
          "correctamente",
          "ha sido publicado",
          "ha sido enviado",
          "grazie",
          "con successo",
          "è stato pubblicato",
          "è stato inviato",
          "correttamente",
          "obrigado",
          "obrigada",
          "com sucesso",
          "foi publicado",
          "foi enviado",
          "bedankt",
          "dank je",
          "dank u",
          "succesvol",
          "is geplaatst",
          "is verzonden",
          "dziękujemy",
          "dziękuję",
          "pomyślnie",
          "został opublikowany",
          "zostało wysłane",
          "zostało opublikowane"}},
    };
    return table;
}

// Whether the byte belongs to a word: an ASCII letter or digit, or any byte of a character
// past ASCII (the languages' own letters).
bool WordByte(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}

bool HasPhrase(std::string_view text, std::string_view phrase) {
    for (std::size_t at = text.find(phrase); at != std::string_view::npos;
         at = text.find(phrase, at + 1)) {
        const bool startOk = at == 0 || !WordByte(static_cast<unsigned char>(text[at - 1])) ||
                             !WordByte(static_cast<unsigned char>(phrase.front()));
        const std::size_t end = at + phrase.size();
        const bool endOk = end >= text.size() || !WordByte(static_cast<unsigned char>(text[end])) ||
                           !WordByte(static_cast<unsigned char>(phrase.back()));
        if (startOk && endOk)
            return true;
    }
    return false;
}

bool Says(std::string_view folded, OutcomeClass cls) {
    for (const Phrases &p : PhraseTable())
        if (p.cls == cls)
            for (std::string_view phrase : p.phrases)
                if (HasPhrase(folded, phrase))
                    return true;
    return false;
}

// A class attribute's token that marks an error: "error", "is-invalid", "has-error",
// "field_error", "wpcf7-not-valid-tip" and the like, or a danger text or alert.
bool ErrorToken(std::string_view token) {
    const std::string t = AsciiLowered(token);
    if (t == "text-danger" || t == "alert-danger" || t == "is-danger" || t == "has-danger")
        return true;
    if (t.find("not-valid") != std::string::npos)
        return true;
    std::size_t from = 0;
    while (from <= t.size()) {
        std::size_t end = t.find_first_of("-_", from);
        if (end == std::string::npos)
            end = t.size();
        const std::string_view part = std::string_view(t).substr(from, end - from);
        if (part == "error" || part == "errors" || part == "invalid" || part == "errormessage" ||
            part == "errorlist")
            return true;
        from = end + 1;
    }
    return false;
}

bool HasErrorClass(const HtmlToken &t) {
    const std::string_view *cls = t.Attribute(HtmlAttr::Class);
    if (!cls)
        return false;
    std::size_t i = 0;
    while (i < cls->size()) {
        while (i < cls->size() && IsAsciiWhite((*cls)[i]))
            ++i;
        const std::size_t start = i;
        while (i < cls->size() && !IsAsciiWhite((*cls)[i]))
            ++i;
        if (i > start && ErrorToken(cls->substr(start, i - start)))
            return true;
    }
    return false;
}

bool IsControl(std::string_view name) {
    return EqualNoCase(name, "input") || EqualNoCase(name, "select") ||
           EqualNoCase(name, "textarea");
}

bool Contains(const std::vector<std::string> &names, const std::string &name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string LowerName(std::string_view name) {
    return AsciiLowered(name);
}

// Appends one code point of a two-byte UTF-8 letter in lower case.
void AppendLower(std::string &out, std::uint32_t cp) {
    if ((cp >= 0xC0 && cp <= 0xDE && cp != 0xD7))
        cp += 0x20;
    else if ((cp >= 0x100 && cp <= 0x137 && cp % 2 == 0) ||
             (cp >= 0x14A && cp <= 0x177 && cp % 2 == 0) ||
             (cp >= 0x139 && cp <= 0x148 && cp % 2 == 1) ||
             (cp >= 0x179 && cp <= 0x17E && cp % 2 == 1))
        cp += 1;
    else if (cp == 0x178)
        cp = 0xFF;
    AppendUtf8(out, cp);
}

}  // namespace

std::string FoldCase(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += AsciiLower(static_cast<char>(c));
            continue;
        }
        // Two-byte sequences hold the Latin letters with accents; the rest stays as it is.
        if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size() &&
            (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
            const std::uint32_t cp =
                ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
            AppendLower(out, cp);
            ++i;
            continue;
        }
        out += static_cast<char>(c);
    }
    return out;
}

OutcomeClass PhraseClass(std::string_view text) {
    const std::string folded = FoldCase(text);
    for (const Phrases &p : PhraseTable())
        for (std::string_view phrase : p.phrases)
            if (HasPhrase(folded, phrase))
                return p.cls;
    return OutcomeClass::None;
}

std::vector<std::string> FieldsInError(std::string_view page, std::string_view contentType,
                                       const std::vector<std::string> &names) {
    if (page.empty() || names.empty())
        return {};
    const DecodedPage decoded = DecodePage(page, contentType);
    const std::string_view html = decoded.text;

    struct Control {
        std::size_t pos;
        std::string name;
    };
    std::vector<Control> controls;
    std::set<std::string> inError;
    struct Note {
        std::size_t pos = 0;
        std::string tag;
        int depth = 0;
        bool text = false;
        std::string inside;  // the first field within it (a wrapper marked as in error)
    };
    std::optional<Note> note;
    // Where messages with text stand, and the field within each, if any.
    std::vector<std::pair<std::size_t, std::string>> notes;
    constexpr std::size_t kNoteReach = 4096;

    HtmlTokenizer tokens(html);
    HtmlToken t;
    for (tokens.Next(t); t.kind != HtmlToken::End; tokens.Next(t)) {
        if (note && t.pos - note->pos > kNoteReach)
            note.reset();
        if (t.kind == HtmlToken::Text) {
            if (note && !TrimAsciiWhite(t.text).empty())
                note->text = true;
            continue;
        }
        if (t.kind == HtmlToken::EndTag) {
            if (note && EqualNoCase(t.name, note->tag) && --note->depth == 0) {
                if (note->text)
                    notes.emplace_back(note->pos, note->inside);
                note.reset();
            }
            continue;
        }
        const std::string_view raw = html.substr(t.pos, tokens.Position() - t.pos);
        if (EqualNoCase(t.name, "script")) {
            tokens.ReadContent(HtmlTokenizer::Content::Script, "script");
            continue;
        }
        if (EqualNoCase(t.name, "style")) {
            tokens.ReadContent(HtmlTokenizer::Content::RawText, "style");
            continue;
        }
        if (IsControl(t.name)) {
            const std::string_view *name = t.Attribute(HtmlAttr::Name);
            if (!name)
                continue;
            const std::string n = DecodeCharRefs(*name);
            if (!Contains(names, n))
                continue;
            controls.push_back({t.pos, n});
            if (note && note->inside.empty())
                note->inside = n;
            std::string invalid;
            if ((RawAttribute(raw, "aria-invalid", &invalid) && AsciiLowered(invalid) == "true") ||
                HasErrorClass(t))
                inError.insert(n);
            continue;
        }
        if (note) {
            if (EqualNoCase(t.name, note->tag) && !t.selfClosing)
                ++note->depth;
            continue;
        }
        if (EqualNoCase(t.name, "button") || EqualNoCase(t.name, "a") ||
            EqualNoCase(t.name, "option") || EqualNoCase(t.name, "form") ||
            EqualNoCase(t.name, "body") || EqualNoCase(t.name, "html"))
            continue;
        std::string role;
        const bool alert = RawAttribute(raw, "role", &role) && AsciiLowered(role) == "alert";
        if ((alert || HasErrorClass(t)) && !t.selfClosing)
            note = Note{t.pos, LowerName(t.name), 1, false, {}};
    }
    if (note && note->text)
        notes.emplace_back(note->pos, note->inside);
    // The page does not show the form again.
    if (controls.empty())
        return {};
    // A message belongs to the field within it, else to the one nearest to it.
    for (const auto &[at, inside] : notes) {
        if (!inside.empty()) {
            inError.insert(inside);
            continue;
        }
        const Control *nearest = nullptr;
        std::size_t best = kNoteReach + 1;
        for (const Control &c : controls) {
            const std::size_t d = c.pos > at ? c.pos - at : at - c.pos;
            if (d < best) {
                best = d;
                nearest = &c;
            }
        }
        if (nearest)
            inError.insert(nearest->name);
    }
    if (inError.empty())
        return {};
    // Fields by the labels the page gives them.
    std::map<std::string, std::string> labels;
    for (const PageForm &form : ListForms(html, "", "text/html; charset=utf-8")) {
        for (const FormElement &e : form.elements) {
            std::string label = e.label;
            for (const std::string *other : {&e.ariaLabel, &e.placeholder, &e.title})
                if (label.empty())
                    label = *other;
            if (!label.empty())
                labels.emplace(e.name, label);
        }
    }
    std::vector<std::string> fields;
    for (const Control &c : controls) {
        if (!inError.count(c.name))
            continue;
        const auto label = labels.find(c.name);
        std::string shown = label == labels.end() ? c.name : label->second;
        // A label often ends in its required mark or a colon.
        while (!shown.empty() &&
               (shown.back() == '*' || shown.back() == ':' || shown.back() == ' '))
            shown.pop_back();
        if (shown.empty())
            shown = c.name;
        if (!Contains(fields, shown))
            fields.push_back(shown);
    }
    return fields;
}

OutcomeVerdict ClassifyOutcome(const OutcomeFacts &f) {
    OutcomeVerdict v;
    if (!f.answered)
        return v;
    const std::string folded =
        FoldCase(f.text.empty() ? ReadPageText(f.page, f.contentType).text : f.text);
    const auto fieldError = [&](std::vector<std::string> fields) {
        // The characters of a validation image in error are the image's.
        for (const std::string &name : f.imageFields)
            if (std::find(fields.begin(), fields.end(), name) != fields.end())
                return OutcomeVerdict{OutcomeClass::WrongImage, {}};
        OutcomeVerdict e{OutcomeClass::FieldError, {}};
        for (std::size_t i = 0; i < fields.size(); ++i)
            e.field += (i ? ", " : "") + fields[i];
        return e;
    };

    // 1. The website's own checks.
    if (f.check == OutcomeFacts::Check::Passed && f.succeeded && !f.login)
        return {
            Says(folded, OutcomeClass::Awaiting) ? OutcomeClass::Awaiting : OutcomeClass::Posted,
            {}};
    if (f.check == OutcomeFacts::Check::Failed && f.login)
        return {OutcomeClass::LoginFailed, {}};

    // 2. The status code.
    switch (f.status) {
        case 429:
            return {OutcomeClass::RateLimited, {}};
        case 503:
            if (f.retryAfter)
                return {OutcomeClass::RateLimited, {}};
            break;
        case 401:
            return {OutcomeClass::LoginFailed, {}};
        case 403:
            return {f.login ? OutcomeClass::LoginFailed : OutcomeClass::Forbidden, {}};
        case 409:
            return {OutcomeClass::Duplicate, {}};
        case 451:
            return {OutcomeClass::Forbidden, {}};
        default:
            break;
    }

    // 3. What the answer says; 4. the form shown again with fields in error. The page is
    // scanned for those fields only when a phrase or nothing else decides.
    const auto fields = [&f] {
        return f.fieldErrors.empty() ? FieldsInError(f.page, f.contentType, f.fields)
                                     : f.fieldErrors;
    };
    for (const Phrases &p : PhraseTable()) {
        if (ClassTakesTheData(p.cls))
            break;
        if (!Says(folded, p.cls))
            continue;
        if (p.cls == OutcomeClass::FieldError)
            return fieldError(fields());
        return {p.cls, {}};
    }
    if (const std::vector<std::string> inError = fields(); !inError.empty())
        return fieldError(inError);
    // A login that failed for no reason found failed all the same.
    if (f.login && !f.succeeded)
        return {OutcomeClass::LoginFailed, {}};
    // Words of thanks count only where nothing says otherwise.
    const bool answeredWell = f.succeeded || (f.status >= 200 && f.status <= 299);
    if (answeredWell && f.check != OutcomeFacts::Check::Failed) {
        if (Says(folded, OutcomeClass::Awaiting))
            return {OutcomeClass::Awaiting, {}};
        if (Says(folded, OutcomeClass::Posted))
            return {OutcomeClass::Posted, {}};
    }
    return v;
}
