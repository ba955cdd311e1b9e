/*
 * Turns the words of a field or an attribute into one Meaning, by looking them up in a fixed table
 * of phrases. The binding code first passes an identifier's words through SplitCompounds, so that
 * words written together can be found, and then gives them to MeaningOf, which reads them from
 * left to right. The table also serves as a plain word list through IsMeaningWord, which decides
 * where compounds are cut and which extra words the binding code disregards. A new phrase
 * therefore affects splitting and matching as well as the meaning it names. Nothing here changes
 * after start-up.
 */
#include "bind/fieldmeaning.h"

#include "bind/fieldwords.h"

#include <array>
#include <initializer_list>

namespace {

// A Phrase owns none of its text: the list refers to an array that lives as long as the table, and
// the views to string literals. One copied out of a local Phrase would be left without its words.
struct Phrase {
    Meaning meaning;
    // Matched as neighbours in exactly this order; at least one word is needed, since MeaningOf
    // moves on by the length of the list.
    std::initializer_list<std::string_view> words;
    // The words after it are its object, not the field's meaning: "Describe your business"
    // is a description.
    bool governs = false;
    // A general last word: a meaning before it wins ("company name", "e-mail address").
    bool general = false;
};

// Words are singular and lower case, as MeaningWords gives them.
const Phrase kPhrases[] = {
    // Phrases first: they are tried before their single words. A phrase of no meaning
    // keeps its words from meaning something ("How did you hear about us?").
    {Meaning::None, {"hear", "about"}},
    {Meaning::Title, {"item", "name"}},
    {Meaning::Title, {"product", "name"}},
    {Meaning::Position, {"job", "title"}},
    {Meaning::Summary, {"change", "note"}},
    {Meaning::Summary, {"change", "summary"}},
    {Meaning::Summary, {"edit", "note"}},
    {Meaning::Summary, {"edit", "comment"}},
    {Meaning::Email, {"e", "mail"}},
    {Meaning::Password, {"pass", "word"}},
    {Meaning::Password, {"pass", "code"}},
    {Meaning::UserName, {"user", "name"}},
    {Meaning::UserName, {"user", "id"}},
    {Meaning::UserName, {"login", "name"}},
    {Meaning::UserName, {"login", "id"}},
    {Meaning::UserName, {"screen", "name"}},
    {Meaning::UserName, {"member", "name"}},
    {Meaning::UserName, {"account", "name"}},
    {Meaning::UserName, {"display", "name"}},
    {Meaning::UserName, {"nick", "name"}},
    {Meaning::Title, {"site", "name"}},
    {Meaning::Title, {"site", "title"}},
    {Meaning::Title, {"website", "name"}},
    {Meaning::Title, {"website", "title"}},
    {Meaning::Title, {"link", "title"}},
    {Meaning::Title, {"link", "name"}},
    {Meaning::Title, {"page", "name"}},
    {Meaning::Summary, {"edit", "summary"}},
    {Meaning::Phone, {"phone", "number"}},
    {Meaning::Phone, {"contact", "number"}},
    {Meaning::Phone, {"mobile", "number"}},
    {Meaning::Phone, {"tel", "no"}},
    {Meaning::Url, {"web", "site"}},
    {Meaning::Url, {"web", "address"}},
    {Meaning::Url, {"web", "page"}},
    {Meaning::Url, {"home", "page"}},
    {Meaning::FirstName, {"first", "name"}},
    {Meaning::FirstName, {"given", "name"}},
    {Meaning::LastName, {"last", "name"}},
    {Meaning::LastName, {"family", "name"}},
    {Meaning::LastName, {"sur", "name"}},
    {Meaning::Company, {"company", "name"}},
    {Meaning::Company, {"business", "name"}},
    {Meaning::Address, {"street", "address"}},
    {Meaning::Address, {"address", "line"}},
    {Meaning::Zip, {"zip", "code"}},
    {Meaning::Zip, {"post", "code"}},
    {Meaning::Zip, {"postal", "code"}},
    {Meaning::Category, {"category", "id"}},
    {Meaning::Birthday, {"date", "birth"}},
    {Meaning::Captcha, {"security", "code"}},
    {Meaning::Captcha, {"verification", "code"}},
    {Meaning::Captcha, {"verify", "code"}},
    {Meaning::Captcha, {"validation", "code"}},
    {Meaning::Captcha, {"confirmation", "code"}},
    {Meaning::Captcha, {"image", "code"}},
    {Meaning::Captcha, {"code", "image"}},
    {Meaning::Captcha, {"letter", "image"}},
    {Meaning::Captcha, {"text", "image"}},
    {Meaning::Captcha, {"anti", "spam"}},
    {Meaning::Captcha, {"spam", "check"}},
    {Meaning::Captcha, {"security", "check"}},
    {Meaning::Search, {"search", "term"}},

    {Meaning::Email, {"email"}},
    {Meaning::Email, {"mail"}},
    {Meaning::Email, {"emailaddress"}},
    {Meaning::Email, {"mailaddress"}},
    {Meaning::Email, {"emailaddr"}},
    {Meaning::Password, {"password"}},
    {Meaning::Password, {"pass"}},
    {Meaning::Password, {"pwd"}},
    {Meaning::Password, {"passwd"}},
    {Meaning::Password, {"pw"}},
    {Meaning::Password, {"passcode"}},
    {Meaning::Password, {"passphrase"}},
    {Meaning::Password, {"pword"}},
    {Meaning::UserName, {"username"}},
    {Meaning::UserName, {"user"}},
    {Meaning::UserName, {"login"}},
    {Meaning::UserName, {"nick"}},
    {Meaning::UserName, {"nickname"}},
    {Meaning::UserName, {"userid"}},
    {Meaning::UserName, {"uname"}},
    {Meaning::UserName, {"usr"}},
    {Meaning::UserName, {"member"}},
    {Meaning::UserName, {"membername"}},
    {Meaning::UserName, {"loginname"}},
    {Meaning::UserName, {"account"}},
    {Meaning::UserName, {"handle"}},
    {Meaning::Title, {"title"}},
    {Meaning::Title, {"subject"}},
    {Meaning::Title, {"headline"}},
    {Meaning::Title, {"heading"}},
    {Meaning::Title, {"topic"}},
    {Meaning::Title, {"subj"}},
    {Meaning::Title, {"caption"}},
    {Meaning::Description, {"description"}},
    {Meaning::Description, {"desc"}},
    {Meaning::Description, {"descr"}},
    {Meaning::Description, {"body"}},
    {Meaning::Description, {"content"}},
    {Meaning::Description, {"text"}},
    {Meaning::Description, {"textbox"}},
    {Meaning::Description, {"message"}},
    {Meaning::Description, {"msg"}},
    {Meaning::Description, {"detail"}},
    {Meaning::Description, {"comment"}},
    {Meaning::Description, {"about"}, true},
    {Meaning::Description, {"describe"}, true},
    {Meaning::Description, {"info"}},
    {Meaning::Description, {"information"}},
    {Meaning::Description, {"story"}},
    {Meaning::Description, {"note"}},
    {Meaning::Description, {"article"}},
    {Meaning::Description, {"bio"}},
    {Meaning::Description, {"announcement"}},
    {Meaning::Summary, {"summary"}},
    {Meaning::Summary, {"excerpt"}},
    {Meaning::Summary, {"abstract"}},
    {Meaning::Summary, {"teaser"}},
    {Meaning::Summary, {"synopsis"}},
    {Meaning::Price, {"price"}},
    {Meaning::Price, {"cost"}},
    {Meaning::Price, {"amount"}},
    {Meaning::Price, {"fee"}},
    {Meaning::Price, {"asking"}},
    {Meaning::Phone, {"phone"}},
    {Meaning::Phone, {"tel"}},
    {Meaning::Phone, {"telephone"}},
    {Meaning::Phone, {"mobile"}},
    {Meaning::Phone, {"cell"}},
    {Meaning::Phone, {"cellphone"}},
    {Meaning::Phone, {"phonenumber"}},
    {Meaning::Phone, {"telno"}},
    {Meaning::Phone, {"mob"}},
    {Meaning::Fax, {"fax"}},
    {Meaning::Url, {"url"}},
    {Meaning::Url, {"website"}},
    {Meaning::Url, {"homepage"}},
    {Meaning::Url, {"site"}},
    {Meaning::Url, {"link"}},
    {Meaning::Url, {"www"}},
    {Meaning::Url, {"web"}},
    {Meaning::Url, {"uri"}},
    {Meaning::Url, {"weburl"}},
    {Meaning::Url, {"siteurl"}},
    {Meaning::Name, {"name"}, false, true},
    {Meaning::Name, {"fullname"}},
    {Meaning::Name, {"realname"}},
    {Meaning::Name, {"yourname"}},
    {Meaning::Name, {"author"}},
    {Meaning::Name, {"person"}, false, true},
    {Meaning::FirstName, {"firstname"}},
    {Meaning::FirstName, {"first"}},
    {Meaning::FirstName, {"fname"}},
    {Meaning::FirstName, {"forename"}},
    {Meaning::FirstName, {"givenname"}},
    {Meaning::LastName, {"lastname"}},
    {Meaning::LastName, {"last"}},
    {Meaning::LastName, {"lname"}},
    {Meaning::LastName, {"surname"}},
    {Meaning::LastName, {"familyname"}},
    {Meaning::Company, {"company"}},
    {Meaning::Company, {"organisation"}},
    {Meaning::Company, {"organization"}},
    {Meaning::Company, {"org"}},
    {Meaning::Company, {"business"}},
    {Meaning::Company, {"firm"}},
    {Meaning::Company, {"employer"}},
    {Meaning::Company, {"biz"}},
    {Meaning::Position, {"position"}},
    {Meaning::Position, {"occupation"}},
    {Meaning::Position, {"jobtitle"}},
    {Meaning::Address, {"address"}, false, true},
    {Meaning::Address, {"street"}},
    {Meaning::Address, {"addr"}},
    {Meaning::City, {"city"}},
    {Meaning::City, {"town"}},
    {Meaning::City, {"locality"}},
    {Meaning::Zip, {"zip"}},
    {Meaning::Zip, {"zipcode"}},
    {Meaning::Zip, {"postcode"}},
    {Meaning::Zip, {"postal"}},
    {Meaning::Zip, {"postalcode"}},
    {Meaning::Zip, {"plz"}},
    {Meaning::State, {"state"}},
    {Meaning::State, {"province"}},
    {Meaning::State, {"region"}},
    {Meaning::State, {"county"}},
    {Meaning::Country, {"country"}},
    {Meaning::Country, {"nation"}},
    {Meaning::Location, {"location"}},
    {Meaning::Location, {"where"}},
    {Meaning::Location, {"venue"}},
    {Meaning::Location, {"place"}},
    {Meaning::Date, {"date"}},
    {Meaning::Date, {"when"}},
    {Meaning::Salary, {"salary"}},
    {Meaning::Salary, {"pay"}},
    {Meaning::Salary, {"wage"}},
    {Meaning::Salary, {"compensation"}},
    {Meaning::Category, {"category"}},
    {Meaning::Category, {"cat"}},
    {Meaning::Category, {"categ"}},
    {Meaning::Category, {"catid"}},
    {Meaning::Category, {"section"}},
    {Meaning::Category, {"rubric"}},
    {Meaning::Category, {"classification"}},
    {Meaning::Category, {"subcategory"}},
    {Meaning::Keywords, {"keyword"}},
    {Meaning::Keywords, {"tag"}},
    {Meaning::Keywords, {"keyphrase"}},
    {Meaning::Image, {"image"}},
    {Meaning::Image, {"photo"}},
    {Meaning::Image, {"picture"}},
    {Meaning::Image, {"pic"}},
    {Meaning::Image, {"img"}},
    {Meaning::Image, {"logo"}},
    {Meaning::Image, {"thumbnail"}},
    {Meaning::Image, {"screenshot"}},
    {Meaning::Birthday, {"birthday"}},
    {Meaning::Birthday, {"birthdate"}},
    {Meaning::Birthday, {"dob"}},
    {Meaning::Birthday, {"birth"}},
    {Meaning::Gender, {"gender"}},
    {Meaning::Gender, {"sex"}},
    {Meaning::Captcha, {"captcha"}},
    {Meaning::Captcha, {"recaptcha"}},
    {Meaning::Captcha, {"antispam"}},
    {Meaning::Captcha, {"human"}},
    {Meaning::Captcha, {"seccode"}},
    {Meaning::Search, {"search"}},
    {Meaning::Search, {"query"}},
    {Meaning::Search, {"searchword"}},
    {Meaning::Search, {"searchterm"}},
};

// Whether the whole phrase stands in words from position at on. Words are compared exactly, so a
// plural or a capital letter that was not removed beforehand prevents a match.
bool MatchesAt(const std::vector<std::string> &words, std::size_t at, const Phrase &p) {
    // Keeps words[i] below within range. For the single word "zip", the phrase "zip code" needs
    // two places and fails here, which leaves the entry "zip" to match later.
    if (at + p.words.size() > words.size())
        return false;
    std::size_t i = at;
    for (std::string_view w : p.words)
        if (words[i++] != w)
            return false;
    return true;
}

}  // namespace

// The last phrase found decides, because the main word mostly comes last: "company phone" finds
// Company, then Phone, and gives Phone. Two things change this: a governing phrase ends the search
// at once, and a general last word gives way to a specific meaning before it. Words that match
// nothing are passed over, and without any match, as for an empty list, the result is None.
Meaning MeaningOf(const std::vector<std::string> &words) {
    Meaning last = Meaning::None;
    // The latest meaning from a phrase that is not general, kept apart from last so that a general
    // word after it does not overwrite it.
    Meaning lastSpecific = Meaning::None;
    bool lastGeneral = false;
    // The header has no step: the body moves i on by one word, or by the length of the phrase it
    // found.
    for (std::size_t i = 0; i < words.size();) {
        const Phrase *found = nullptr;
        // The first match in table order is taken, not the longest, so a phrase has to stand above
        // the entry for its first word alone. With "site" above "site name", the words "site name"
        // would give Url instead of Title.
        for (const Phrase &p : kPhrases) {
            if (MatchesAt(words, i, p)) {
                found = &p;
                break;
            }
        }
        if (!found) {
            ++i;
            continue;
        }
        // Passes over the whole phrase, so its later words cannot begin another: after "job title"
        // gives Position, "title" is not read again as Title.
        i += found->words.size();
        // The words of such a phrase are used up, but a meaning found earlier stays: "email hear
        // about" still gives Email.
        if (found->meaning == Meaning::None)
            continue;
        last = found->meaning;
        lastGeneral = found->general;
        // Ends the search whatever came before, so "company about" gives Description although
        // Company was found first.
        if (found->governs)
            return last;
        if (!found->general)
            lastSpecific = last;
    }
    // "email address" ends with last at Address, which is general, and lastSpecific at Email, so
    // it gives Email. "name" alone has no specific meaning before it and stays Name, while "email
    // address phone" ends on a specific word and gives Phone.
    if (lastGeneral && lastSpecific != Meaning::None)
        return lastSpecific;
    return last;
}

// True for a word at any place in any phrase, even one that means nothing alone: "code" is found
// through "zip code", yet MeaningOf gives None for "code" by itself.
bool IsMeaningWord(std::string_view word) {
    for (const Phrase &p : kPhrases)
        for (std::string_view w : p.words)
            if (w == word)
                return true;
    return false;
}

// Cuts a word at most once, into two parts that are both known, and keeps the order of the words.
// "companyphone" is cut at 7, into "company" and "phone"; the parts are not cut again, so three
// words written together stay whole unless two known parts cover them.
std::vector<std::string> SplitCompounds(const std::vector<std::string> &words) {
    auto known = [](std::string_view w) {
        return IsMeaningWord(w) || IsQualifierWord(w) || IsFillerWord(w);
    };
    std::vector<std::string> out;
    for (const std::string &w : words) {
        // 0 stands for no cut, which is free to use because a real cut is at least 2.
        std::size_t cut = 0;
        // A known word stays whole even where it could be cut: "password" must not become "pass"
        // and "word". Words under six letters are left alone, and the limit also keeps size - 2
        // below from wrapping round.
        if (w.size() >= 6 && !known(w)) {
            // The longest known word first: "emailconfirm" is "email" and "confirm".
            for (std::size_t at = w.size() - 2; at >= 2 && cut == 0; --at) {
                // Both parts have at least two letters, as at runs from size - 2 down to 2. They
                // are views into w, so trying a cut copies no text.
                const std::string_view head(w.data(), at), tail(w.data() + at, w.size() - at);
                if (known(head) && known(tail))
                    cut = at;
            }
        }
        if (cut == 0) {
            out.push_back(w);
            continue;
        }
        // Filler is dropped only from words that were cut; a filler word that came in whole was
        // passed on above. If both parts are filler, the word vanishes, so the result can be
        // empty. part is a copy because the elements of a braced list are const and cannot be
        // moved from.
        for (std::string part : {w.substr(0, cut), w.substr(cut)})
            if (!IsFillerWord(part))
                out.push_back(std::move(part));
    }
    return out;
}

// The view refers to a string literal, so it stays valid after the call. m must be one of the
// declared values, since it is used as an index without a range check.
std::string_view MeaningName(Meaning m) {
    // Must follow the order in which Meaning declares its values.
    static constexpr std::string_view kNames[] = {
        "None",     "Email",    "Password", "UserName", "Title",    "Description", "Summary",
        "Price",    "Phone",    "Fax",      "Url",      "Name",     "FirstName",   "LastName",
        "Company",  "Position", "Address",  "City",     "Zip",      "State",       "Country",
        "Location", "Date",     "Salary",   "Category", "Keywords", "Image",       "Birthday",
        "Gender",   "Captcha",  "Search"};
    // Stops the build when a name is added or removed without its value. It compares the count and
    // not the order, and relies on Search being the last value.
    static_assert(std::size(kNames) == static_cast<std::size_t>(Meaning::Search) + 1);
    return kNames[static_cast<std::size_t>(m)];
}
