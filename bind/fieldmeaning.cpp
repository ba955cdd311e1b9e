#include "bind/fieldmeaning.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

struct Phrase {
    Meaning meaning;
    std::string_view words;  // separated by blanks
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
    {Meaning::None, "hear about"},
    {Meaning::None, "house number"},
    // A person's life story describes no item, article or business.
    {Meaning::None, "bio"},
    {Meaning::None, "biography"},
    {Meaning::None, "biographical info"},
    {Meaning::None, "biographical information"},
    {Meaning::None, "shipping cost"},
    {Meaning::None, "shipping price"},
    {Meaning::None, "shipping fee"},
    {Meaning::None, "delivery cost"},
    {Meaning::None, "delivery charge"},
    {Meaning::None, "delivery fee"},
    {Meaning::None, "postage"},
    {Meaning::None, "cross street"},
    {Meaning::None, "number person"},
    {Meaning::None, "person number"},
    {Meaning::None, "salutation"},
    {Meaning::Birthday, "birth date"},
    {Meaning::Name, "full name"},
    {Meaning::Question, "security question"},
    {Meaning::Question, "control question"},
    {Meaning::Question, "spam question"},
    {Meaning::Question, "antispam question"},
    {Meaning::Question, "anti spam question"},
    {Meaning::Question, "human question"},
    {Meaning::Question, "math question"},
    {Meaning::Question, "captcha question"},
    {Meaning::Question, "question security"},
    {Meaning::Question, "question control"},
    {Meaning::Question, "question antispam"},
    {Meaning::Question, "question anti spam"},
    {Meaning::Captcha, "code security"},
    {Meaning::Condition, "item condition"},
    {Meaning::Title, "event name"},
    {Meaning::Title, "event title"},
    {Meaning::Title, "course name"},
    {Meaning::Position, "position title"},
    {Meaning::Position, "position name"},
    {Meaning::Year, "model year"},
    {Meaning::Year, "first registration"},
    {Meaning::Year, "registration year"},
    {Meaning::Year, "year manufacture"},
    {Meaning::Year, "manufacture year"},
    {Meaning::Year, "year built"},
    {Meaning::Title, "item name"},
    {Meaning::Title, "product name"},
    {Meaning::Position, "job title"},
    {Meaning::Summary, "change note"},
    {Meaning::Summary, "change summary"},
    {Meaning::Summary, "edit note"},
    {Meaning::Summary, "edit comment"},
    {Meaning::Email, "e mail"},
    {Meaning::Password, "pass word"},
    {Meaning::Password, "pass code"},
    {Meaning::UserName, "user name"},
    {Meaning::UserName, "user id"},
    {Meaning::UserName, "login name"},
    {Meaning::UserName, "login id"},
    {Meaning::UserName, "screen name"},
    {Meaning::UserName, "member name"},
    {Meaning::UserName, "account name"},
    {Meaning::UserName, "display name"},
    {Meaning::UserName, "nick name"},
    {Meaning::Title, "site name"},
    {Meaning::Title, "site title"},
    {Meaning::Title, "website name"},
    {Meaning::Title, "website title"},
    {Meaning::Title, "link title"},
    {Meaning::Title, "link name"},
    {Meaning::Title, "page name"},
    {Meaning::Summary, "edit summary"},
    {Meaning::Phone, "phone number"},
    {Meaning::Phone, "contact number"},
    {Meaning::Phone, "mobile number"},
    {Meaning::Phone, "tel no"},
    {Meaning::Url, "web site"},
    {Meaning::Url, "web address"},
    {Meaning::Url, "web page"},
    {Meaning::Url, "home page"},
    {Meaning::FirstName, "first name"},
    {Meaning::FirstName, "given name"},
    {Meaning::LastName, "last name"},
    {Meaning::LastName, "family name"},
    {Meaning::LastName, "sur name"},
    {Meaning::Company, "company name"},
    {Meaning::Company, "business name"},
    {Meaning::Address, "street address"},
    {Meaning::Address, "postal address"},
    {Meaning::Address, "address postal"},
    {Meaning::Address, "address line"},
    {Meaning::Zip, "zip code"},
    {Meaning::Zip, "post code"},
    {Meaning::Zip, "postal code"},
    {Meaning::Category, "category id"},
    {Meaning::Birthday, "date birth"},
    {Meaning::Captcha, "security code"},
    {Meaning::Captcha, "verification code"},
    {Meaning::Captcha, "verify code"},
    {Meaning::Captcha, "validation code"},
    {Meaning::Captcha, "confirmation code"},
    {Meaning::Captcha, "image code"},
    {Meaning::Captcha, "code image"},
    {Meaning::Captcha, "letter image"},
    {Meaning::Captcha, "text image"},
    {Meaning::Captcha, "anti spam"},
    {Meaning::Captcha, "spam check"},
    {Meaning::Captcha, "security check"},
    {Meaning::Search, "search term"},

    {Meaning::Email, "email"},
    {Meaning::Email, "mail"},
    {Meaning::Email, "emailaddress"},
    {Meaning::Email, "mailaddress"},
    {Meaning::Email, "emailaddr"},
    {Meaning::Password, "password"},
    {Meaning::Password, "pass"},
    {Meaning::Password, "pwd"},
    {Meaning::Password, "passwd"},
    {Meaning::Password, "pw"},
    {Meaning::Password, "passcode"},
    {Meaning::Password, "passphrase"},
    {Meaning::Password, "pword"},
    {Meaning::UserName, "username"},
    {Meaning::UserName, "user"},
    {Meaning::UserName, "login"},
    {Meaning::UserName, "nick"},
    {Meaning::UserName, "nickname"},
    {Meaning::UserName, "userid"},
    {Meaning::UserName, "uname"},
    {Meaning::UserName, "usr"},
    {Meaning::UserName, "member"},
    {Meaning::UserName, "membername"},
    {Meaning::UserName, "loginname"},
    {Meaning::UserName, "account"},
    {Meaning::UserName, "handle"},
    {Meaning::Title, "title"},
    {Meaning::Title, "subject"},
    {Meaning::Title, "headline"},
    {Meaning::Title, "heading"},
    {Meaning::Title, "topic"},
    {Meaning::Title, "subj"},
    {Meaning::Title, "caption"},
    {Meaning::Description, "description"},
    {Meaning::Description, "desc"},
    {Meaning::Description, "descr"},
    {Meaning::Description, "body"},
    {Meaning::Description, "content"},
    {Meaning::Description, "text"},
    {Meaning::Description, "textbox"},
    {Meaning::Description, "message"},
    {Meaning::Description, "msg"},
    {Meaning::Description, "detail"},
    {Meaning::Description, "comment"},
    {Meaning::Description, "about", true},
    {Meaning::Description, "describe", true},
    {Meaning::Description, "info"},
    {Meaning::Description, "information"},
    {Meaning::Description, "story"},
    {Meaning::Description, "note"},
    {Meaning::Description, "article"},
    {Meaning::Description, "announcement"},
    {Meaning::Summary, "summary"},
    {Meaning::Summary, "excerpt"},
    {Meaning::Summary, "abstract"},
    {Meaning::Summary, "teaser"},
    {Meaning::Summary, "synopsis"},
    {Meaning::Price, "price"},
    {Meaning::Price, "cost"},
    {Meaning::Price, "amount"},
    {Meaning::Price, "fee"},
    {Meaning::Price, "asking"},
    {Meaning::Price, "rent"},
    {Meaning::Phone, "phone"},
    {Meaning::Phone, "tel"},
    {Meaning::Phone, "telephone"},
    {Meaning::Phone, "mobile"},
    {Meaning::Phone, "cell"},
    {Meaning::Phone, "cellphone"},
    {Meaning::Phone, "phonenumber"},
    {Meaning::Phone, "telno"},
    {Meaning::Phone, "mob"},
    {Meaning::Fax, "fax"},
    {Meaning::Url, "url"},
    {Meaning::Url, "website"},
    {Meaning::Url, "homepage"},
    {Meaning::Url, "site"},
    {Meaning::Url, "link"},
    {Meaning::Url, "www"},
    {Meaning::Url, "web"},
    {Meaning::Url, "uri"},
    {Meaning::Url, "weburl"},
    {Meaning::Url, "siteurl"},
    {Meaning::Name, "name", false, true},
    {Meaning::Name, "fullname"},
    {Meaning::Name, "realname"},
    {Meaning::Name, "yourname"},
    {Meaning::Name, "author"},
    {Meaning::Name, "person", false, true},
    {Meaning::FirstName, "firstname"},
    {Meaning::FirstName, "first"},
    {Meaning::FirstName, "fname"},
    {Meaning::FirstName, "forename"},
    {Meaning::FirstName, "givenname"},
    {Meaning::LastName, "lastname"},
    {Meaning::LastName, "last"},
    {Meaning::LastName, "lname"},
    {Meaning::LastName, "surname"},
    {Meaning::LastName, "familyname"},
    {Meaning::Company, "company"},
    {Meaning::Company, "organisation"},
    {Meaning::Company, "organization"},
    {Meaning::Company, "org"},
    {Meaning::Company, "business"},
    {Meaning::Company, "firm"},
    {Meaning::Company, "employer"},
    {Meaning::Company, "biz"},
    {Meaning::Position, "position"},
    {Meaning::Position, "occupation"},
    {Meaning::Position, "jobtitle"},
    {Meaning::Address, "address", false, true},
    {Meaning::Address, "street"},
    {Meaning::Address, "addr"},
    {Meaning::City, "city"},
    {Meaning::City, "town"},
    {Meaning::City, "locality"},
    {Meaning::Zip, "zip"},
    {Meaning::Zip, "zipcode"},
    {Meaning::Zip, "postcode"},
    {Meaning::Zip, "postal"},
    {Meaning::Zip, "postalcode"},
    {Meaning::Zip, "plz"},
    {Meaning::State, "state"},
    {Meaning::State, "province"},
    {Meaning::State, "region"},
    {Meaning::State, "county"},
    {Meaning::Country, "country"},
    {Meaning::Country, "nation"},
    {Meaning::Location, "location"},
    {Meaning::Location, "where"},
    {Meaning::Location, "venue"},
    {Meaning::Location, "place"},
    {Meaning::Date, "date"},
    {Meaning::Date, "when"},
    {Meaning::Salary, "salary"},
    {Meaning::Salary, "pay"},
    {Meaning::Salary, "wage"},
    {Meaning::Salary, "compensation"},
    {Meaning::Category, "category"},
    {Meaning::Category, "cat"},
    {Meaning::Category, "categ"},
    {Meaning::Category, "catid"},
    {Meaning::Category, "section"},
    {Meaning::Category, "rubric"},
    {Meaning::Category, "classification"},
    {Meaning::Category, "subcategory"},
    {Meaning::Keywords, "keyword"},
    {Meaning::Keywords, "tag"},
    {Meaning::Keywords, "keyphrase"},
    {Meaning::Image, "image"},
    {Meaning::Image, "photo"},
    {Meaning::Image, "picture"},
    {Meaning::Image, "pic"},
    {Meaning::Image, "img"},
    {Meaning::Image, "logo"},
    {Meaning::Image, "thumbnail"},
    {Meaning::Image, "screenshot"},
    {Meaning::Birthday, "birthday"},
    {Meaning::Birthday, "birthdate"},
    {Meaning::Birthday, "dob"},
    {Meaning::Birthday, "birth"},
    {Meaning::Gender, "gender"},
    {Meaning::Gender, "sex"},
    {Meaning::Captcha, "captcha"},
    {Meaning::Captcha, "recaptcha"},
    {Meaning::Captcha, "antispam"},
    {Meaning::Captcha, "human"},
    {Meaning::Captcha, "seccode"},
    {Meaning::Title, "selling"},
    {Meaning::Description, "profile"},
    {Meaning::Description, "how help"},
    {Meaning::Description, "question"},
    {Meaning::Condition, "condition"},
    {Meaning::Make, "make"},
    {Meaning::Make, "manufacturer"},
    {Meaning::Make, "brand"},
    {Meaning::Model, "model"},
    {Meaning::Year, "year"},
    {Meaning::Mileage, "mileage"},
    {Meaning::Rating, "rating"},
    {Meaning::Rating, "score"},
    {Meaning::Rating, "stars"},
    {Meaning::Rating, "star"},
    {Meaning::Mileage, "odometer"},
    {Meaning::Mileage, "kilometre"},
    {Meaning::Mileage, "kilometer"},
    {Meaning::Mileage, "km"},
    {Meaning::Description, "enquiry"},
    {Meaning::Description, "inquiry"},
    {Meaning::Description, "request"},
    {Meaning::Location, "suburb"},
    {Meaning::Location, "neighbourhood"},
    {Meaning::Location, "neighborhood"},
    {Meaning::Location, "district"},
    {Meaning::Search, "search"},
    {Meaning::Search, "query"},
    {Meaning::Search, "searchword"},
    {Meaning::Search, "searchterm"},
};

// The phrases by their first word, the longest first, and every word of the table.
struct Index {
    std::unordered_map<std::string_view, std::vector<const Phrase *>> byFirst;
    std::unordered_set<std::string_view> words;
    std::vector<std::vector<std::string_view>> split;

    Index() {
        split.resize(std::size(kPhrases));
        for (std::size_t i = 0; i < std::size(kPhrases); ++i) {
            std::string_view rest = kPhrases[i].words;
            while (!rest.empty()) {
                const std::size_t blank = rest.find(' ');
                split[i].push_back(rest.substr(0, blank));
                words.insert(split[i].back());
                rest =
                    blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
            }
            byFirst[split[i].front()].push_back(&kPhrases[i]);
        }
        // The table lists phrases before their single words; kept so within each first word.
        for (auto &[first, list] : byFirst)
            std::stable_sort(list.begin(), list.end(), [this](const Phrase *a, const Phrase *b) {
                return Of(a).size() > Of(b).size();
            });
    }

    const std::vector<std::string_view> &Of(const Phrase *p) const {
        return split[static_cast<std::size_t>(p - kPhrases)];
    }
};

const Index &TheIndex() {
    static const Index index;
    return index;
}

// The longest phrase of the table at words[at]; nullptr when none starts there.
const Phrase *PhraseAt(const std::vector<std::string> &words, std::size_t at) {
    const Index &index = TheIndex();
    const auto found = index.byFirst.find(words[at]);
    if (found == index.byFirst.end())
        return nullptr;
    for (const Phrase *p : found->second) {
        const std::vector<std::string_view> &pw = index.Of(p);
        if (at + pw.size() > words.size())
            continue;
        bool same = true;
        for (std::size_t k = 0; k < pw.size() && same; ++k)
            same = words[at + k] == pw[k];
        if (same)
            return p;
    }
    return nullptr;
}

std::size_t LengthOf(const Phrase *p) {
    return TheIndex().Of(p).size();
}

}  // namespace

Meaning MeaningOf(const std::vector<std::string> &words) {
    Meaning last = Meaning::None;
    Meaning lastSpecific = Meaning::None;
    bool lastGeneral = false;
    for (std::size_t i = 0; i < words.size();) {
        const Phrase *found = PhraseAt(words, i);
        if (!found) {
            ++i;
            continue;
        }
        i += LengthOf(found);
        if (found->meaning == Meaning::None)
            continue;
        last = found->meaning;
        lastGeneral = found->general;
        if (found->governs)
            return last;
        if (!found->general)
            lastSpecific = last;
    }
    if (lastGeneral && lastSpecific != Meaning::None)
        return lastSpecific;
    return last;
}

bool IsOtherKindWord(std::string_view word) {
    static constexpr std::string_view kWords[] = {
        "video",    "youtube", "tube",   "vimeo", "facebook", "twitter",  "instagram",
        "linkedin", "tiktok",  "social", "xing",  "skype",    "shipping", "delivery",
        "map",      "ical",    "feed",   "rss",   "logo"};
    return std::find(std::begin(kWords), std::end(kWords), word) != std::end(kWords);
}

bool EndsInPhraseOfNoMeaning(const std::vector<std::string> &words) {
    for (std::size_t i = 0; i < words.size();) {
        const Phrase *found = PhraseAt(words, i);
        if (!found) {
            ++i;
            continue;
        }
        i += LengthOf(found);
        if (i == words.size())
            return found->meaning == Meaning::None && LengthOf(found) > 1;
    }
    return false;
}

bool IsMeaningWord(std::string_view word) {
    return TheIndex().words.count(word) > 0;
}

bool PhraseSpans(const std::vector<std::string> &words, std::size_t at) {
    for (std::size_t i = 0; i < at && i < words.size(); ++i) {
        const Phrase *p = PhraseAt(words, i);
        if (p && i + LengthOf(p) > at)
            return true;
    }
    return false;
}

bool IsShortValue(Meaning m) {
    switch (m) {
        case Meaning::Email:
        case Meaning::Password:
        case Meaning::UserName:
        case Meaning::Phone:
        case Meaning::Fax:
        case Meaning::Url:
        case Meaning::FirstName:
        case Meaning::LastName:
        case Meaning::Zip:
        case Meaning::Price:
        case Meaning::Date:
        case Meaning::Birthday:
        case Meaning::Gender:
        case Meaning::Condition:
        case Meaning::Country:
        case Meaning::Category:
        case Meaning::Make:
        case Meaning::Model:
        case Meaning::Year:
        case Meaning::Mileage:
        case Meaning::Rating:
            return true;
        default:
            return false;
    }
}

bool IsFreeText(Meaning m) {
    switch (m) {
        case Meaning::Email:
        case Meaning::Password:
        case Meaning::UserName:
        case Meaning::Title:
        case Meaning::Description:
        case Meaning::Summary:
        case Meaning::Price:
        case Meaning::Phone:
        case Meaning::Fax:
        case Meaning::Url:
        case Meaning::Name:
        case Meaning::FirstName:
        case Meaning::LastName:
        case Meaning::Company:
        case Meaning::Address:
        case Meaning::Zip:
        case Meaning::Keywords:
        case Meaning::Salary:
        case Meaning::Image:
        case Meaning::Position:
        case Meaning::Date:
        case Meaning::Birthday:
        case Meaning::Mileage:
            return true;
        default:
            return false;
    }
}

std::string_view MeaningName(Meaning m) {
    static constexpr std::string_view kNames[] = {
        "None",     "Email",     "Password", "UserName", "Title",    "Description", "Summary",
        "Price",    "Phone",     "Fax",      "Url",      "Name",     "FirstName",   "LastName",
        "Company",  "Position",  "Address",  "City",     "Zip",      "State",       "Country",
        "Location", "Date",      "Salary",   "Category", "Keywords", "Image",       "Birthday",
        "Gender",   "Condition", "Make",     "Model",    "Year",     "Mileage",     "Rating",
        "Captcha",  "Question",  "Search"};
    static_assert(std::size(kNames) == static_cast<std::size_t>(Meaning::Search) + 1);
    return kNames[static_cast<std::size_t>(m)];
}
