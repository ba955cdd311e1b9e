#include "engine/answertext.h"

#include "engine/pagetext.h"
#include "net/safeaddress.h"
#include "records/siteanswer.h"

std::vector<std::pair<std::string, std::string>> AnswerFacts(const StoredAnswer &a) {
    std::vector<std::pair<std::string, std::string>> facts;
    facts.emplace_back("Address", SafeAddress(a.url));
    facts.emplace_back("Status",
                       a.status > 0 ? std::to_string(a.status) : "not known (read in a browser)");
    facts.emplace_back("Time", a.at);
    const std::string cls = ClassText(a.cls.cls, a.cls.field);
    if (!cls.empty())
        facts.emplace_back("Class", cls);
    if (!a.cls.item.empty())
        facts.emplace_back("New item", a.cls.item);
    return facts;
}

std::string AnswerPageText(const StoredAnswer &a) {
    const PageText page = ReadPageText(a.page, a.contentType);
    std::string text;
    if (!page.title.empty())
        text = page.title + "\n\n";
    text += page.text;
    if (a.cut)
        text += "\n\n(Only the first " + std::to_string(kAnswerBytes / 1024) +
                " KB of the page were kept.)";
    return text;
}
