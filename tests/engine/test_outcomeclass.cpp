// What an answer says about the data: its text as a reader sees it, the fields it shows in
// error, and the class read from the website's own check, the status, its phrases in eight
// languages and the form shown again.
#include <gtest/gtest.h>

#include "engine/outcomeclass.h"
#include "engine/pagetext.h"

namespace {

OutcomeFacts Answered(int status, const std::string &page, bool succeeded = true) {
    OutcomeFacts f;
    f.answered = true;
    f.succeeded = succeeded;
    f.status = status;
    f.page = page;
    f.contentType = "text/html; charset=utf-8";
    f.fields = {"title", "email", "code"};
    f.imageFields = {"code"};
    return f;
}

std::string Page(const std::string &body) {
    return "<html><head><title>Site</title></head><body><nav>Home | Ads</nav>" + body +
           "</body></html>";
}

}  // namespace

TEST(PageText, WhatAReaderSeesWithScriptsOff) {
    const std::string page =
        "<html><head><title>Done &amp; dusted</title><style>p{color:red}</style>"
        "<script>document.write('<p>injected</p>')</script></head><body>"
        "<h1>Thanks</h1><p>Your ad <b>Bike</b>\n   was   saved.</p><template><p>hidden</p>"
        "</template><img src=x alt=\"a logo\"><ul><li>one</li><li>two</li></ul>"
        "<textarea>kept &lt;text&gt;</textarea><noscript>Turn scripts on</noscript></body>";
    const PageText t = ReadPageText(page, "text/html");
    EXPECT_EQ(t.title, "Done & dusted");
    EXPECT_EQ(t.text,
              "Thanks\nYour ad Bike was saved.\n[a logo]\none\ntwo\nkept <text>\nTurn "
              "scripts on");
    // Links side by side never run together.
    EXPECT_EQ(ReadPageText("<nav><a href=/>Home</a><a href=/ads>Ads</a></nav>").text, "Home Ads");
    // Its own charset: a Latin-1 page reads as UTF-8.
    EXPECT_EQ(ReadPageText("<p>d\xe9j\xe0 publi\xe9</p>", "text/html; charset=iso-8859-1").text,
              "d\xc3\xa9j\xc3\xa0 publi\xc3\xa9");
    std::string value;
    EXPECT_TRUE(
        RawAttribute("<input NAME='a b' required aria-invalid=true>", "aria-invalid", &value));
    EXPECT_EQ(value, "true");
    EXPECT_TRUE(RawAttribute("<input name=a required>", "required", &value));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(RawAttribute("<input data-required=1>", "required"));
}

TEST(OutcomeClass, PhrasesInEightLanguagesMatchWholeWordsInAnyCase) {
    const struct {
        const char *text;
        OutcomeClass cls;
    } cases[] = {
        {"Your ad is AWAITING APPROVAL.", OutcomeClass::Awaiting},
        {"Ihre Anzeige wird geprüft.", OutcomeClass::Awaiting},
        {"Annonce en attente de modération", OutcomeClass::Awaiting},
        {"Anuncio pendiente de aprobación", OutcomeClass::Awaiting},
        {"Annuncio in attesa di approvazione", OutcomeClass::Awaiting},
        {"Anúncio aguardando aprovação", OutcomeClass::Awaiting},
        {"Je advertentie wacht op goedkeuring", OutcomeClass::Awaiting},
        {"Ogłoszenie OCZEKUJE NA AKCEPTACJĘ", OutcomeClass::Awaiting},
        {"Cette annonce a DÉJÀ PUBLIÉ hier", OutcomeClass::Duplicate},
        {"This e-mail address already exists", OutcomeClass::Duplicate},
        {"Too many requests, slow down", OutcomeClass::RateLimited},
        {"Zugriff verweigert", OutcomeClass::Forbidden},
        {"Wrong captcha, try again", OutcomeClass::WrongImage},
        {"Nieprawidłowe hasło", OutcomeClass::LoginFailed},
        {"Dit veld is verplicht", OutcomeClass::FieldError},
        // Trouble before thanks.
        {"Thank you! Sadly this listing already exists.", OutcomeClass::Duplicate},
        {"Merci, votre annonce a été publiée", OutcomeClass::Posted},
        {"Commercial listings welcome", OutcomeClass::None},  // "merci" is no word here
        {"Reproduplicates", OutcomeClass::None},
        {"", OutcomeClass::None},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PhraseClass(c.text), c.cls);
    }
    EXPECT_EQ(FoldCase("ÀÉÎÕÜ ĄĆĘŁŃŚŹŻ Ÿ"), "àéîõü ąćęłńśźż ÿ");
}

TEST(OutcomeClass, TheFormShownAgainNamesTheFieldsInErrorByTheirLabels) {
    const std::string again =
        "<form method=post><label for=t>Title *</label><input id=t name=title value=Bike>"
        "<div class=\"form-group has-error\"><label for=e>E-mail:</label>"
        "<input id=e name=email></div>"
        "<label for=c>Code</label><input id=c name=code aria-invalid=\"true\">"
        "<span class=\"error\"></span>"  // an empty message names nothing
        "<input type=submit></form>";
    EXPECT_EQ(FieldsInError(again, "text/html", {"title", "email", "code"}),
              (std::vector<std::string>{"E-mail", "Code"}));
    // A message beside a field names it.
    EXPECT_EQ(FieldsInError("<form><label>Price <input name=price></label>"
                            "<small class=invalid-feedback>Must be a number</small>"
                            "<label>Name <input name=n></label></form>",
                            "", {"price", "n"}),
              (std::vector<std::string>{"Price"}));
    // Another form's fields, or none in error: nothing.
    EXPECT_TRUE(FieldsInError(again, "", {"other"}).empty());
    EXPECT_TRUE(
        FieldsInError("<form><input name=title></form><p class=error>Oops</p>", "", {"email"})
            .empty());
}

TEST(OutcomeClass, SourcesInOrderAndUnknownNeverCountsAsPosted) {
    using Check = OutcomeFacts::Check;
    const std::string plain = Page("<p>Your ad was saved.</p>");
    const struct Case {
        const char *what;
        OutcomeFacts facts;
        OutcomeClass cls;
        std::string field;
    } cases[] = {
        {"no answer at all", OutcomeFacts{}, OutcomeClass::Unknown, ""},
        {"a plain 200 says nothing", Answered(200, plain), OutcomeClass::Unknown, ""},
        {"thanks said, no check", Answered(200, Page("<h1>Thank you!</h1>")), OutcomeClass::Posted,
         ""},
        {"the own check passed",
         [&] {
             OutcomeFacts f = Answered(200, plain);
             f.check = Check::Passed;
             return f;
         }(),
         OutcomeClass::Posted, ""},
        {"the own check passed, moderation said",
         [&] {
             OutcomeFacts f = Answered(200, Page("<p>Wird geprüft</p>"));
             f.check = Check::Passed;
             return f;
         }(),
         OutcomeClass::Awaiting, ""},
        {"the own check failed at the login",
         [&] {
             OutcomeFacts f = Answered(200, Page("<p>Thank you</p>"), false);
             f.check = Check::Failed;
             f.login = true;
             return f;
         }(),
         OutcomeClass::LoginFailed, ""},
        {"the own check failed on thanks",
         [&] {
             OutcomeFacts f = Answered(200, Page("<p>Thank you</p>"), false);
             f.check = Check::Failed;
             return f;
         }(),
         OutcomeClass::Unknown, ""},
        {"429", Answered(429, plain, false), OutcomeClass::RateLimited, ""},
        {"503 with Retry-After",
         [&] {
             OutcomeFacts f = Answered(503, plain, false);
             f.retryAfter = true;
             return f;
         }(),
         OutcomeClass::RateLimited, ""},
        {"503 alone", Answered(503, plain, false), OutcomeClass::Unknown, ""},
        {"403", Answered(403, Page("<p>Thank you</p>"), false), OutcomeClass::Forbidden, ""},
        {"409", Answered(409, plain, false), OutcomeClass::Duplicate, ""},
        {"phrases before the form", Answered(200, Page("<p>Already posted</p>")),
         OutcomeClass::Duplicate, ""},
        {"the form again",
         Answered(422,
                  Page("<form><label>Your e-mail <input name=email aria-invalid=true>"
                       "</label></form>"),
                  false),
         OutcomeClass::FieldError, "Your e-mail"},
        {"a required field phrase names the field of the form",
         Answered(200, Page("<form><label>Title<input name=title class=is-invalid></label>"
                            "<p>This field is required.</p></form>")),
         OutcomeClass::FieldError, "Title"},
        {"the image's field in error",
         Answered(200, Page("<form><input name=code class=error><input name=email></form>")),
         OutcomeClass::WrongImage, ""},
        {"a browser's fields in error",
         [&] {
             OutcomeFacts f = Answered(200, plain, false);
             f.fieldErrors = {"Price"};
             return f;
         }(),
         OutcomeClass::FieldError, "Price"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const OutcomeVerdict v = ClassifyOutcome(c.facts);
        EXPECT_EQ(ClassName(v.cls), ClassName(c.cls));
        EXPECT_EQ(v.field, c.field);
        EXPECT_FALSE(v.cls == OutcomeClass::Posted && c.cls == OutcomeClass::Unknown);
    }
    EXPECT_EQ(ClassText(OutcomeClass::FieldError, "E-mail"), "Field error: E-mail");
    EXPECT_EQ(ClassShortName(OutcomeClass::Awaiting), "Awaiting");
    EXPECT_EQ(ClassOfNumber(42), OutcomeClass::None);
}
