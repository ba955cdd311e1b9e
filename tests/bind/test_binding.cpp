#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bind/bindingproposal.h"
#include "bind/fieldmeaning.h"
#include "bind/fieldwords.h"
#include "bind/formchoice.h"
#include "bind/remembered.h"
#include "bind/validationimage.h"
#include "extract/formscan.h"

namespace {

// A proposal names its attribute by index into the list it was given, so with this list 0 is
// "Title" and 7 is "Contact Name". A test that needs a further attribute appends it to a copy,
// which keeps these indexes.
const std::vector<std::string> kAdAttributes = {"Title", "Description", "Price", "Category",
                                                "City",  "Phone",       "Email", "Contact Name"};
const std::vector<std::string> kUserAttributes = {"User Name", "Password", "Email", "First Name",
                                                  "Last Name"};

std::vector<PageForm> Forms(const std::string &html) {
    return ScanPage(html, "http://site.test/page").forms;
}

// The attribute each field of a form takes when the applied proposals are stored: field name
// -> attribute name, "-" for none.
std::vector<std::pair<std::string, std::string>> Bound(const PageForm &form,
                                                       const std::vector<std::string> &attrs) {
    // Facts are collected in element order, so proposals[i] speaks of form.elements[i]; the loop
    // below takes the field's name by that index.
    std::vector<FieldFacts> facts;
    for (const FormElement &e : form.elements)
        facts.push_back(FactsOf(e));
    const std::vector<BindingProposal> proposals = ProposeBindings(facts, attrs);
    std::vector<std::pair<std::string, std::string>> bound;
    // Applied() is asked before the cast because the attribute is -1 when nothing fits, which
    // would become a huge unsigned index. A proposal that is only offered gives "-" as well.
    for (std::size_t i = 0; i < proposals.size(); ++i)
        bound.emplace_back(
            form.elements[i].name,
            proposals[i].Applied() ? attrs[static_cast<std::size_t>(proposals[i].attribute)] : "-");
    return bound;
}

using Bindings = std::vector<std::pair<std::string, std::string>>;

TEST(FieldMeaning, SpellingsOfOneMeaningMeet) {
    struct Case {
        const char *text;
        TextKind kind;
        Meaning meaning;
    };
    const Case cases[] = {
        {"post_title", TextKind::Identifier, Meaning::Title},
        {"postTitle", TextKind::Identifier, Meaning::Title},
        {"Title:", TextKind::Prose, Meaning::Title},
        {"Ad title", TextKind::Prose, Meaning::Title},
        {"page$MainContent$txtAdTitle", TextKind::Identifier, Meaning::Title},
        {"listing[title]", TextKind::Identifier, Meaning::Title},
        {"title[0][value]", TextKind::Identifier, Meaning::Title},
        {"E-mail address", TextKind::Prose, Meaning::Email},
        {"emailconfirm", TextKind::Identifier, Meaning::Email},
        {"Username or e-mail", TextKind::Prose, Meaning::UserName},
        {"Zip / Postal code", TextKind::Prose, Meaning::Zip},
        {"Company name", TextKind::Prose, Meaning::Company},
        {"Describe your business", TextKind::Prose, Meaning::Description},
        {"How did you hear about us?", TextKind::Prose, Meaning::None},
        {"Security code", TextKind::Prose, Meaning::Captcha},
        {"Categories", TextKind::Prose, Meaning::Category},
        {"input_4", TextKind::Identifier, Meaning::None},
    };
    for (const Case &c : cases) {
        const std::vector<std::string> words = MeaningWords(c.text, c.kind);
        EXPECT_EQ(MeaningName(MeaningOf(words)), MeaningName(c.meaning)) << c.text;
    }
}

// The words of the eight languages meet in English meanings: accents, compounds, plurals,
// heads before "de", "of" and genitives, names cut short by a hyphen, alternatives.
TEST(FieldMeaning, CaptionsOfOtherLanguagesMeanTheirEnglishWords) {
    struct Case {
        const char *text;
        Meaning meaning;
    };
    const Case cases[] = {
        {"Anzeigentitel *", Meaning::Title},
        {"Telefonnummer (optional)", Meaning::Phone},
        {"Stra\xc3\x9f"
         "e / Hausnr.",
         Meaning::Address},
        {"Vor- und Nachname", Meaning::Name},
        {"Benutzername oder E-Mail-Adresse", Meaning::UserName},
        {"Titre de l'annonce", Meaning::Title},
        {"Adresse du site (URL)", Meaning::Url},
        {"Nom de l'entreprise", Meaning::Company},
        {"Num\xc3\xa9ro de t\xc3\xa9l\xc3\xa9phone", Meaning::Phone},
        {"Mot de passe", Meaning::Password},
        {"Mots-cl\xc3\xa9s", Meaning::Keywords},
        {"C\xc3\xb3"
         "digo postal",
         Meaning::Zip},
        {"Fecha de nacimiento", Meaning::Birthday},
        {"Citt\xc3\xa0", Meaning::City},
        {"Codice di sicurezza", Meaning::Captcha},
        {"Palavra-passe", Meaning::Password},
        {"Voor- en achternaam", Meaning::Name},
        {"Bedrijfsnaam", Meaning::Company},
        {"E-mailadres", Meaning::Email},
        {"Tytu\xc5\x82 strony", Meaning::Title},
        {"Miejscowo\xc5\x9b\xc4\x87", Meaning::City},
        {"Neighbourhood / City", Meaning::Location},
        {"What are you selling?", Meaning::Title},
        {"Company profile", Meaning::Description},
        {"Date of birth", Meaning::Birthday},
        {"Pregunta anti-spam", Meaning::Question},
        {"Datos personales", Meaning::None},
        // Vehicles, in any of the languages.
        {"Kilometerstand", Meaning::Mileage},
        {"Marque", Meaning::Make},
        {"Ann\xc3\xa9"
         "e-mod\xc3\xa8le",
         Meaning::Year},
        {"Rok produkcji", Meaning::Year},
        {"First registration", Meaning::Year},
        // Plurals and cases of known words; a preposition ends no compound.
        {"Stichworte (durch Komma getrennt)", Meaning::Keywords},
        {"Kategorien", Meaning::Category},
        {"Telefon (tags\xc3\xbc"
         "ber)",
         Meaning::Phone},
        {"Adresse postale", Meaning::Address},
        // What is about something describes it; examples name nothing.
        {"\xc3\x9c"
         "ber Ihre Firma",
         Meaning::Description},
        {"Job title (e.g. Senior Backend Engineer)", Meaning::Position},
        {"Stellenbezeichnung, z. B. Elektroniker (m/w/d)", Meaning::Position},
        {"Betreff Ihrer Anfrage", Meaning::Title},
        // French "nombre de" counts; Spanish "nombre de" names.
        {"Nombre de chambres", Meaning::None},
        {"Nombre de la empresa", Meaning::Company},
        {"Numero di persone", Meaning::None},
        {"Shipping cost", Meaning::None},
        // Words in parentheses count only where they name something.
        {"Your name (as it will appear)", Meaning::Name},
        {"Erstzulassung (Jahr)", Meaning::Year},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MeaningName(MeaningOf(MeaningWords(c.text, TextKind::Prose))),
                  MeaningName(c.meaning))
            << c.text;
    // Names written with "ue" for an umlaut.
    EXPECT_EQ(MeaningOf(MeaningWords("verguetung", TextKind::Identifier)), Meaning::Salary);
    // A builder's name of a control and its number says nothing; "text" alone is a text.
    EXPECT_TRUE(
        MeaningWords("tx_form_formframework[kontakt-12][text-3]", TextKind::Identifier).empty());
    EXPECT_TRUE(MeaningWords("textarea_1", TextKind::Identifier).empty());
    EXPECT_EQ(MeaningOf(MeaningWords("text", TextKind::Identifier)), Meaning::Description);
    // An attribute named in the user's language meets a field of another one.
    const std::vector<std::string> attrs = {"Titel", "Preis", "Ort", "Imi\xc4\x99 i nazwisko"};
    std::vector<FieldFacts> fields(4);
    fields[0].label = "Titre de l'annonce";
    fields[1].caption = "Precio (\xe2\x82\xac):";
    fields[2].placeholder = "Ville";
    fields[3].label = "Your full name";
    for (FieldFacts &f : fields)
        f.kind = KindText;
    const std::vector<BindingProposal> p = ProposeBindings(fields, attrs);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(p[static_cast<std::size_t>(i)].Applied()) << i;
        EXPECT_EQ(p[static_cast<std::size_t>(i)].attribute, i);
    }
}

// Fields no proposal is applied to, whatever their words: traps for robots, questions, fields
// that change an account; lists that cannot hold the attribute; and a name beside a first
// name is the last one.
TEST(BindingProposal, WhatIsNeverBoundAndWhatFitsAList) {
    const std::vector<PageForm> forms = Forms(R"(
<form method="post" action="/p">
 <style>.hp{display:none}</style>
 <label>Prénom <input name="a"></label>
 <label>Nom <input name="b"></label>
 <p class="hp"><label>Comments <textarea name="c"></textarea></label></p>
 <label>Website <input name="d" tabindex="-1"></label>
 <label>Leave this field blank <input name="e"></label>
 <label>What is 3 + 4? <input name="f"></label>
 <p>Link type: <input type="radio" name="g" value="free"> Free
    <input type="radio" name="g" value="featured"> Featured</p>
 <label>Condition <select name="h"><option>New</option><option>Used</option></select></label>
 <label>Title <select name="i"><option>Mr</option><option>Mrs</option></select></label>
 <label>New password <input type="password" name="j"></label>
 <label>Repeat new password <input type="password" name="k"></label>
 <label>E-mail <input type="email" name="l"></label>
</form>)");
    ASSERT_EQ(forms.size(), 1u);
    const std::vector<std::string> attrs = {"First Name", "Last Name", "Description", "Website",
                                            "Condition",  "Title",     "Password",    "Email"};
    const Bindings expected = {
        {"a", "First Name"}, {"b", "Last Name"}, {"c", "-"}, {"d", "-"}, {"e", "-"}, {"f", "-"},
        {"g", "-"},          {"h", "Condition"}, {"i", "-"}, {"j", "-"}, {"k", "-"}, {"l", "-"}};
    EXPECT_EQ(Bound(forms[0], attrs), expected);
    const std::vector<FieldFacts> facts = FactsOf(forms[0]);
    const std::vector<BindingProposal> p = ProposeBindings(facts, attrs);
    EXPECT_EQ(p[2].never, NeverReason::Trap);
    EXPECT_EQ(p[3].never, NeverReason::Trap);
    EXPECT_EQ(p[4].never, NeverReason::Trap);
    EXPECT_EQ(p[5].never, NeverReason::Question);
    EXPECT_EQ(p[9].never, NeverReason::AccountChange);
    EXPECT_EQ(p[11].never, NeverReason::AccountChange);  // beside a new password
    // A trap is no validation image, and a hidden field is counted as no field to fill.
    EXPECT_FALSE(IsValidationCode(facts[4]));
    EXPECT_TRUE(IsTrap(facts[2]));
    // A trap named as one, though the page's own style sheet hides it elsewhere; a bare "hp"
    // may be a homepage.
    FieldFacts named, homepage;
    named.name = "hp_email";
    named.type = "email";
    homepage.name = "hp";
    homepage.label = "Homepage";
    named.kind = homepage.kind = KindText;
    EXPECT_TRUE(IsTrap(named));
    EXPECT_FALSE(IsTrap(homepage));
    // A new e-mail address and password beside a user name to choose are an account's
    // first ones; beside a current password they change it.
    FieldFacts user, mail, secret, current;
    user.label =
        "Nazwa u\xc5\xbc"
        "ytkownika";
    mail.name = "nowy_email";
    mail.type = "email";
    secret.name = "nowe_haslo";
    current.name = "obecne_haslo";
    user.kind = mail.kind = KindText;
    secret.kind = current.kind = KindPassword;
    const std::vector<BindingProposal> fresh =
        ProposeBindings({user, mail, secret}, kUserAttributes);
    EXPECT_EQ(fresh[1].never, NeverReason::None);
    EXPECT_EQ(fresh[2].never, NeverReason::None);
    EXPECT_TRUE(fresh[1].Applied());
    const std::vector<BindingProposal> change =
        ProposeBindings({user, mail, secret, current}, kUserAttributes);
    EXPECT_EQ(change[1].never, NeverReason::AccountChange);
    EXPECT_EQ(change[2].never, NeverReason::AccountChange);
    // Every proposal says why.
    EXPECT_EQ(ProposalTip(p[0], attrs[0]), "Sure: First Name, by the label \"Prénom\"");
}

// What the user bound or cleared by hand comes first on any website, by the words a person
// reads, else the placeholder, else a name that means something.
TEST(BindingProposal, TheUsersEarlierBindingsComeFirst) {
    FieldFacts shown, builder, named;
    shown.label = "Ihr Name:";
    shown.name = "f1";
    builder.name = "field_7";
    named.name = "nickname";
    for (FieldFacts *f : {&shown, &builder, &named})
        f->kind = KindText;
    RememberedBinding a = KeysOf(shown), b = KeysOf(builder), c = KeysOf(named);
    EXPECT_EQ(a.caption, "name");
    EXPECT_TRUE(CanRemember(a));
    EXPECT_FALSE(CanRemember(b));  // "field 7" says nothing
    FieldFacts byId = builder;
    byId.id = "seller-phone";
    EXPECT_TRUE(CanRemember(KeysOf(byId)));
    RememberedBinding d = KeysOf(byId);
    d.attribute = "Name";
    const RememberedBindings ids({d});
    FieldFacts elsewhere;
    elsewhere.name = "input_3";
    elsewhere.id = "sellerPhone";
    elsewhere.kind = KindText;
    ASSERT_NE(ids.Find(elsewhere), nullptr);
    EXPECT_EQ(ids.Find(elsewhere)->attribute, "Name");
    a.attribute = "Contact Name";
    c.attribute = "";  // cleared
    const RememberedBindings remembered({a, c});
    const std::vector<std::string> attrs = {"Name", "Contact Name", "User Name"};
    // On another website, in other words of the same kind: "IHR  NAME" and another name.
    FieldFacts again = shown;
    again.label = "IHR  NAME";
    again.name = "entry.42";
    const std::vector<BindingProposal> p = ProposeBindings({again, named}, attrs, &remembered);
    EXPECT_EQ(p[0].attribute, 1);
    EXPECT_TRUE(p[0].Applied());
    EXPECT_TRUE(p[0].remembered);
    EXPECT_NE(p[0].why.find("you bound"), std::string::npos);
    EXPECT_EQ(p[1].attribute, -1);  // the user cleared "nickname" before
    const std::vector<BindingProposal> without = ProposeBindings({again, named}, attrs);
    EXPECT_EQ(without[1].attribute, 2);
}

// A short registration form is no login form: its words and its fields tell them apart.
TEST(FormChoice, RegistrationFormsAreToldFromLoginForms) {
    const std::vector<PageForm> forms = Forms(R"(
<form action="/search"><input name="q"></form>
<form action="/login" method="post"><input name="user" placeholder="Username or e-mail">
 <input type="password" name="pw"><button>Sign in</button></form>
<form action="/register" method="post"><input name="user" placeholder="Username">
 <input type="email" name="mail" placeholder="E-mail"><input type="password" name="pw">
 <button>Create account</button></form>
<form action="/konto" method="post"><h3>Konto erstellen</h3><input type="email" name="mail">
 <input type="password" name="pw"></form>
<form action="/profile" method="post"><input name="nick"><input type="password" name="old" placeholder="Current password">
 <input type="password" name="new" placeholder="New password"></form>
<form action="/reset" method="post"><input type="password" name="new_password">
 <input type="password" name="new_password_again"></form>
<form action="/ucp?mode=register" method="post"><input name="username"><input type="email" name="email">
 <input type="password" name="new_password"><input type="password" name="password_confirm"></form>
<form action="/account" method="post"><input name="username" value="sam"><input type="email" name="email">
 <input type="password" name="new_password"><input type="password" name="password_confirm"></form>)");
    ASSERT_EQ(forms.size(), 8u);
    // A new password beside a user name to fill in is an account's first one; alone, or
    // beside the account's name shown already, it changes one.
    const bool login[] = {false, true, false, false, false, false, false, false};
    const bool registers[] = {false, false, true, true, false, false, true, false};
    for (std::size_t i = 0; i < forms.size(); ++i) {
        EXPECT_EQ(IsLoginForm(forms[i]), login[i]) << i;
        EXPECT_EQ(IsRegistrationForm(forms[i]), registers[i]) << i;
    }
    EXPECT_EQ(ChooseLoginForm(forms), 1);
    EXPECT_EQ(ChooseRegistrationForm(forms), 2);
    // Only the profile forms are left to take a product; the one with more to fill wins.
    EXPECT_EQ(ChooseForm(forms, kUserAttributes), 7);
    EXPECT_EQ(ChooseForm({forms[0], forms[4]}, kUserAttributes), 1);
}

// A classified ad form of the usual kind: labels, names in a framework's style, a hidden
// token, a check box, a validation image's field, a site search box inside the same form, and
// buttons.
TEST(BindingProposal, ClassifiedFormBindsItsFieldsAndLeavesTheRest) {
    // The evidence for each attribute sits in a different place: a label tied by id, a label
    // around the field, a placeholder or an aria-label. "Tell buyers about it" and the name
    // "ad[body]" never say "description", and the placeholder of contact_email is just a sample
    // address, so its name and type have to carry it.
    const std::vector<PageForm> forms = Forms(R"(
<form method="post" action="/ads">
 <input type="hidden" name="token" value="x1">
 <input type="text" name="q" title="Search the site">
 <label for="t">Ad title</label><input id="t" name="ad[title]">
 <label for="d">Tell buyers about it</label><textarea id="d" name="ad[body]"></textarea>
 <input type="text" name="amount" placeholder="Price">
 <select name="cat_id" aria-label="Category"><option>Bikes</option></select>
 <label>Town / City <input name="town"></label>
 <input type="tel" name="mobile" placeholder="Mobile number">
 <input type="email" name="contact_email" placeholder="you@example.com">
 <label>Your name <input name="seller_name"></label>
 <label><input type="checkbox" name="terms"> I agree to the terms</label>
 <label>Security code <input name="sec_code"></label>
 <input type="submit" name="go" value="Post">
</form>)");
    ASSERT_EQ(forms.size(), 1u);
    // There is one pair per element in page order, hidden token and button included, because
    // Bound() drops none. The 13 fields use each of the eight attributes once and leave five
    // fields free.
    const Bindings expected = {{"token", "-"},
                               {"q", "-"},
                               {"ad[title]", "Title"},
                               {"ad[body]", "Description"},
                               {"amount", "Price"},
                               {"cat_id", "Category"},
                               {"town", "City"},
                               {"mobile", "Phone"},
                               {"contact_email", "Email"},
                               {"seller_name", "Contact Name"},
                               {"terms", "-"},
                               {"sec_code", "-"},
                               {"go", "-"}};
    EXPECT_EQ(Bound(forms[0], kAdAttributes), expected);
}

TEST(BindingProposal, ValidationImageFieldsAreNeverBound) {
    // Each asks for what an image shows, however near its words come to an attribute.
    const std::vector<PageForm> forms = Forms(R"(
<form method="post" action="/c">
 <label>Picture <input type="file" name="photo"></label>
 <label>The characters on the image <input name="code"></label>
 <input name="v" placeholder="Type the letters in the picture">
 <label>Text in the image <input name="t"></label>
 <input name="chk" aria-label="Image code">
</form>)");
    ASSERT_EQ(forms.size(), 1u);
    std::vector<std::string> attributes = kAdAttributes;
    // "Image" occurs in the texts of "code", "t" and "chk", so matching by words alone would bind
    // them. The file field shows that the attribute can still be taken by a field that really
    // wants an image.
    attributes.push_back("Image");
    const Bindings expected = {
        {"photo", "Image"}, {"code", "-"}, {"v", "-"}, {"t", "-"}, {"chk", "-"}};
    EXPECT_EQ(Bound(forms[0], attributes), expected);
    // This overload takes the whole form. Asking IsValidationCode as well shows that the four
    // fields stay free because they are recognised as code fields, not merely because no attribute
    // came close.
    const std::vector<FieldFacts> facts = FactsOf(forms[0]);
    std::vector<bool> codes;
    for (const FieldFacts &f : facts)
        codes.push_back(IsValidationCode(f));
    EXPECT_EQ(codes, (std::vector<bool>{false, true, true, true, true}));
}

TEST(ValidationImage, TheImageThatTheCodeFieldAsksAbout) {
    // The name "sc" tells nothing, so the label alone has to mark this as the code field.
    const std::string code = R"(<label>Security code <input name="sc"></label>)";
    struct Case {
        std::string html;
        std::string image;  // "" when none is found
    };
    const Case cases[] = {
        {R"(<base href="http://cdn.test/x/"><form><img src="logo.png"><img src="img.php"
             class="Captcha-Img">)" +
             code + "</form>",
         "http://cdn.test/x/img.php"},
        {"<form><p><img src='/v?id=7#top'></p>" + code + "</form>", "http://site.test/v?id=7"},
        {"<form><img src=/a.png><img src=/b.png>" + code + "</form>", ""},
        {"<form><img src=/captcha1.png><img src=/captcha2.png>" + code + "</form>", ""},
        {"<form><img src=/captcha.png><input name=title></form>", ""},
        {"<form><img src='data:image/png;base64,AAAA'>" + code + "</form>", ""},
        {"<img src=/captcha.png><form>" + code + "</form><img src=/captcha.png>", ""},
        {"<form><template><img src=/captcha.png></template>" + code + "</form>", ""},
        {"<form><img src=/captcha.png>" + code + code + "</form>", ""},
    };
    for (const Case &c : cases) {
        const std::vector<PageForm> forms = Forms(c.html);
        ASSERT_EQ(forms.size(), 1u) << c.html;
        const std::optional<ImageCode> found = FindImageCode(forms[0]);
        // No result and an expected "" meet as equal strings, so one check serves both outcomes.
        EXPECT_EQ(found ? found->image : std::string(), c.image) << c.html;
        if (found) {
            // The element is an index into the form's fields and must lead back to the field that
            // asks for the code.
            EXPECT_EQ(forms[0].elements[found->element].name, "sc");
        }
    }
}

TEST(BindingProposal, FormOfAnotherKindStaysUnbound) {
    // A car's details mean nothing in a templet of ads and people: nothing may be applied,
    // however much the words look like the attributes' ("Model name", "Fuel type").
    const std::vector<PageForm> forms = Forms(R"(
<form method="post" action="/car">
 <label>Make <select name="make"><option>Any</option></select></label>
 <label>Model name <input name="model"></label>
 <label>Fuel type <select name="fuel"><option>Diesel</option></select></label>
 <label>Mileage <input name="mileage"></label>
 <label>Pet's name <input name="pet"></label>
 <label>Job title <input name="job"></label>
 <input type="submit" value="Next">
</form>)");
    ASSERT_EQ(forms.size(), 1u);
    // Bound() also gives "-" for a proposal that is offered without being applied, so suggestions
    // are allowed here and only automatic binding is forbidden.
    for (const auto &[field, attr] : Bound(forms[0], kAdAttributes))
        EXPECT_EQ(attr, "-") << field;
}

// A repeated password or e-mail must carry the same value as the first, so both fields take one
// attribute. The second address line looks just as similar to the first, but binding it would
// enter the same address twice.
TEST(BindingProposal, RegistrationBindsConfirmationsButNotSecondLines) {
    const std::vector<PageForm> forms = Forms(R"(
<form method="post" action="/join">
 <label for="u">Username</label><input id="u" name="acName">
 <label for="p1">Password</label><input id="p1" type="password" name="pw1">
 <label for="p2">Repeat password</label><input id="p2" type="password" name="pw2">
 <input name="email" placeholder="E-mail">
 <input name="email_confirm" placeholder="Confirm e-mail">
 <label>First name <input name="fn"></label>
 <label>Last name <input name="ln"></label>
 <label>Address line 1 <input name="addr1"></label>
 <label>Address line 2 <input name="addr2"></label>
</form>)");
    ASSERT_EQ(forms.size(), 1u);
    const std::vector<std::string> attrs = {"User Name",  "Password",  "Email",
                                            "First Name", "Last Name", "Address"};
    const Bindings expected = {
        {"acName", "User Name"}, {"pw1", "Password"},        {"pw2", "Password"},
        {"email", "Email"},      {"email_confirm", "Email"}, {"fn", "First Name"},
        {"ln", "Last Name"},     {"addr1", "Address"},       {"addr2", "-"}};
    EXPECT_EQ(Bound(forms[0], attrs), expected);
}

TEST(BindingProposal, TypeDecidesAgainstWords) {
    // A password field never takes another attribute, an e-mail input only an e-mail
    // attribute, whatever their words say.
    std::vector<FieldFacts> fields(3);
    // The word "contact" points to attribute 0, but the password kind must send this field to
    // attribute 1.
    fields[0].name = "contact";
    fields[0].kind = KindPassword;
    fields[1].label = "Contact name";
    fields[1].kind = KindText;
    fields[1].type = "email";
    fields[2].label = "Your password";
    fields[2].kind = KindText;
    const std::vector<std::string> attrs = {"Contact Name", "Password"};
    const std::vector<BindingProposal> p = ProposeBindings(fields, attrs);
    EXPECT_EQ(p[0].attribute, 1);
    // The label matches "Contact Name" except for case, yet the e-mail type rules it out. The list
    // has no e-mail attribute to take instead, so the answer is -1.
    EXPECT_EQ(p[1].attribute, -1);
    // The rule works in one direction: a plain text field may still take the password attribute
    // when its label asks for it.
    EXPECT_TRUE(p[2].Applied());
    EXPECT_EQ(p[2].attribute, 1);
}

TEST(BindingProposal, TwoAttributesThatFitAlikeAreOfferedNotApplied) {
    FieldFacts phone;
    phone.label = "Tel.";
    phone.kind = KindText;
    const std::vector<BindingProposal> p =
        ProposeBindings({phone}, {"Phone", "Telephone", "Email"});
    ASSERT_EQ(p.size(), 1u);
    // Index 0 or 1 is accepted since neither phone attribute is the better one; "Email" at 2 and
    // no attribute at -1 are not.
    EXPECT_GE(p[0].attribute, 0);
    EXPECT_LE(p[0].attribute, 1);
    // An offer is a proposal with an attribute and a confidence above 0 for which Applied() is
    // false.
    EXPECT_FALSE(p[0].Applied());
    EXPECT_GT(p[0].confidence, 0);
}

// Where real pages put what a field means, and words that only seem to say it: the caption
// of two fields in one cell, a name that says less than its caption, a prefix every name has,
// an e-mail field's "address", a list of conditions under a word of many meanings, a nickname
// in a comment form, the heading over a form, another thing of the attribute's kind.
TEST(BindingProposal, CaptionsWhereRealPagesPutThem) {
    const std::vector<PageForm> forms = Forms(R"(
<h3>Laisser une annonce</h3>
<form method="post" action="/p">
<input name="x_titre" placeholder="Titre">
<table><tr><td>PLZ / Ort:</td><td><input name="x_f7"> <input name="x_f8"></td></tr>
<tr><td>Naam bedrijf</td><td><input name="x_naam"></td></tr></table>
<label>Adresse de r&eacute;ception des candidatures <input type="email" name="x_candidature"></label>
<label>Stato dell'oggetto <select name="x_stato"><option>Nuovo</option><option>Usato</option></select></label>
<label>Video URL <input name="x_video"></label>
</form>)");
    ASSERT_EQ(forms.size(), 1u);
    const std::vector<std::string> attrs = {"Title", "PLZ",       "Ort",    "Company Name",
                                            "Email", "Condition", "Website"};
    const Bindings expected = {{"x_titre", "Title"},
                               {"x_f7", "PLZ"},
                               {"x_f8", "Ort"},
                               {"x_naam", "Company Name"},
                               {"x_candidature", "Email"},
                               {"x_stato", "Condition"},
                               {"x_video", "-"}};
    EXPECT_EQ(Bound(forms[0], attrs), expected);
    // The heading names the form: the first field is not captioned by it.
    EXPECT_EQ(FactsOf(forms[0])[0].caption, "");
    EXPECT_EQ(forms[0].elements[0].caption, "Laisser une annonce");
    // Nor is the first field of a fieldset by its legend, which never weighs against a field.
    const std::vector<PageForm> grouped = Forms(R"(
<form method="post" action="/p"><fieldset><legend>Dados do site</legend>
<input name="a" placeholder="T&iacute;tulo do site"><select name="b"><option>Lazer</option></select>
</fieldset></form>)");
    ASSERT_EQ(grouped.size(), 1u);
    const std::vector<FieldFacts> inGroup = FactsOf(grouped[0]);
    EXPECT_EQ(grouped[0].elements[0].caption, "Dados do site");
    EXPECT_EQ(inGroup[0].caption, "");
    FieldFacts category = inGroup[1];
    category.name = "site_categoria";
    const std::vector<BindingProposal> g =
        ProposeBindings({inGroup[0], category}, {"Title", "URL", "Category"});
    EXPECT_EQ(g[0].attribute, 0);
    EXPECT_TRUE(g[0].Applied());
    EXPECT_EQ(g[1].attribute, 2);
    EXPECT_TRUE(g[1].Applied());

    // A comment's nickname is the name it shows; a first name alone is the name too.
    FieldFacts nick, first, mail;
    nick.label = "Pseudo";
    first.label = "Imi\xc4\x99";
    mail.type = "email";
    for (FieldFacts *f : {&nick, &first, &mail})
        f->kind = KindText;
    const std::vector<std::string> comment = {"Name", "Email", "Website", "Comment"};
    EXPECT_EQ(ProposeBindings({nick, mail}, comment)[0].attribute, 0);
    EXPECT_TRUE(ProposeBindings({nick, mail}, comment)[0].Applied());
    EXPECT_TRUE(ProposeBindings({first, mail}, comment)[0].Applied());
    // Not where the templet keeps a user name, nor beside a password.
    EXPECT_EQ(ProposeBindings({nick, mail}, kUserAttributes)[0].attribute, 0);
    FieldFacts secret;
    secret.kind = KindPassword;
    EXPECT_FALSE(ProposeBindings({nick, secret}, comment)[0].Applied());
}

TEST(FormChoice, PassesOverSearchAndLoginForms) {
    const std::vector<PageForm> forms = Forms(R"(
<form action="/search"><input name="kw" placeholder="What are you looking for?"></form>
<form action="/login" method="post"><input name="username"><input type="password" name="pw"></form>
<form action="/newsletter" method="post"><input type="email" name="EMAIL"></form>
<form action="/sell" method="post">
 <label>Item name <input name="item_name"></label>
 <label>Price <input name="item_cost"></label>
 <label>Your e-mail <input name="mail"></label>
</form>)");
    // The indexes used below follow page order: 0 search, 1 login, 2 newsletter, 3 selling form.
    ASSERT_EQ(forms.size(), 4u);
    EXPECT_TRUE(IsSearchForm(forms[0]));
    EXPECT_TRUE(IsLoginForm(forms[1]));
    EXPECT_FALSE(IsSearchForm(forms[3]));
    EXPECT_FALSE(IsLoginForm(forms[3]));
    EXPECT_EQ(BoundAttributeCount(forms[2], kAdAttributes), 1);
    EXPECT_EQ(BoundAttributeCount(forms[3], kAdAttributes), 3);
    // ChooseForm returns an index, not a count. The newsletter form would be usable too, but it
    // fills one attribute where the selling form fills three.
    EXPECT_EQ(ChooseForm(forms, kAdAttributes), 3);
    // A login form, and any form of a registration or login URL, binds to the user
    // templet's attributes.
    EXPECT_TRUE(BindsToUserTemplet(1, forms[1]));
    // With 1 as first argument the form itself decides, so the selling form stays with the ad
    // attributes; with 2 or 3 the same form goes to the user templet.
    EXPECT_FALSE(BindsToUserTemplet(1, forms[3]));
    EXPECT_TRUE(BindsToUserTemplet(2, forms[3]));
    EXPECT_TRUE(BindsToUserTemplet(3, forms[3]));
    // The login form has no labels, so its field names and the password type have to be enough.
    const Bindings login = {{"username", "User Name"}, {"pw", "Password"}};
    EXPECT_EQ(Bound(forms[1], kUserAttributes), login);
    // A page of only search and login forms offers none.
    EXPECT_EQ(ChooseForm({forms[0], forms[1]}, kAdAttributes), -1);
}

}  // namespace
