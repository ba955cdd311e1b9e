/*
 * Checks a help folder, and the sources that open its topics, by searching text with regular
 * expressions rather than with an HTML or C++ parser. Tags cuts a page into elements and ValuesIn
 * reads attributes out of them; AttributeValues and Anchors build on both. CheckHelp uses these to
 * test links and images page by page, then walks the collected links from index.html.
 * TopicsOpenedBySources works apart from that and scans .cpp and .h files. Problems come back as
 * text lines in the order of the folder iteration, which is not a fixed one.
 */
#include "tests/app/helpcheck.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace helpcheck {
namespace {

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string, not
// an error.
std::string ReadFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Lower(std::string s) {
    // tolower is undefined for negative values, so bytes above 0x7f have to pass through unsigned
    // char.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool IsExternal(const std::string &link) {
    static const std::regex scheme("^[a-z][a-z0-9+.-]*:", std::regex::icase);
    return std::regex_search(link, scheme);
}

// A plain file name of the help folder: no folder part, nothing that leaves the folder.
bool IsPlainName(const std::string &name) {
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name != "." && name != "..";
}

// The tags of a page, each with the name of its element in lower case.
std::vector<std::pair<std::string, std::string>> Tags(const std::string &html) {
    // A letter must follow "<", so end tags and "<!" constructs do not match. [^>]* also takes
    // line breaks, so a tag may run over several lines.
    static const std::regex tag("<([a-zA-Z][a-zA-Z0-9]*)\\b([^>]*)>");
    std::vector<std::pair<std::string, std::string>> tags;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), tag);
         it != std::sregex_iterator(); ++it)
        tags.emplace_back(Lower((*it)[1].str()), (*it)[2].str());
    return tags;
}

std::vector<std::string> ValuesIn(const std::string &attrs, const std::string &attr) {
    // The name must follow white space or the start of the text, which keeps data-href from
    // counting as href. One of the three groups takes the value: double-quoted, single-quoted or
    // bare. attr goes into the pattern unescaped, so it has to be a plain name.
    const std::regex value("(?:^|\\s)" + attr + "\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+))",
                           std::regex::icase);
    std::vector<std::string> values;
    for (auto it = std::sregex_iterator(attrs.begin(), attrs.end(), value);
         it != std::sregex_iterator(); ++it) {
        const std::smatch &m = *it;
        // Asks whether the group matched, not whether it is empty, so href="" yields an empty
        // string.
        values.push_back(m[1].matched ? m[1].str() : m[2].matched ? m[2].str() : m[3].str());
    }
    return values;
}

}  // namespace

std::vector<std::string> AttributeValues(const std::string &html, const std::string &attr) {
    std::vector<std::string> values;
    for (const auto &[name, attrs] : Tags(html)) {
        for (std::string &v : ValuesIn(attrs, attr))
            values.push_back(std::move(v));
    }
    return values;
}

std::set<std::string> Anchors(const std::string &html) {
    std::set<std::string> anchors;
    for (const auto &[name, attrs] : Tags(html)) {
        if (name == "a") {
            for (const std::string &v : ValuesIn(attrs, "name"))
                anchors.insert(v);
        }
        for (const std::string &v : ValuesIn(attrs, "id"))
            anchors.insert(v);
    }
    return anchors;
}

std::vector<std::string> CheckHelp(const fs::path &topicDir, const fs::path &filesDir) {
    std::vector<std::string> problems;
    std::map<std::string, std::vector<std::string>> linksOf;  // topic -> topics it links to
    for (const auto &entry : fs::directory_iterator(topicDir)) {
        if (entry.path().extension() != ".html")
            continue;
        const std::string topic = entry.path().filename().string();
        const std::string html = ReadFile(entry.path());
        // Made even for a page without links, because the keys of linksOf serve below as the list
        // of known topics.
        auto &links = linksOf[topic];
        const auto problem = [&](const std::string &what) {
            problems.push_back(topic + ": " + what);
        };
        for (const std::string &href : AttributeValues(html, "href")) {
            if (IsExternal(href))
                continue;
            // "a.html#x" splits into file "a.html" and anchor "x"; "#x" leaves the file empty and
            // so means the page itself; without "#" the whole text is the file.
            const std::size_t hash = href.find('#');
            const std::string file = href.substr(0, hash);
            const std::string anchor = hash == std::string::npos ? "" : href.substr(hash + 1);
            const std::string target = file.empty() ? topic : file;
            // The name is tested before the disk, so "../x.html" is a problem even where such a
            // file exists.
            if (!IsPlainName(target) || !fs::is_regular_file(filesDir / target)) {
                problem("link to a missing file " + href);
                continue;
            }
            if (!anchor.empty() && !Anchors(ReadFile(filesDir / target)).count(anchor))
                problem("link to a missing anchor " + href);
            // Only pages lead on to other topics; a style sheet needs no more than to exist.
            if (fs::path(target).extension() == ".html")
                links.push_back(target);
        }
        for (const std::string &src : AttributeValues(html, "src")) {
            if (!IsPlainName(src) || !fs::is_regular_file(filesDir / src))
                problem("missing image " + src);
        }
    }
    // Every topic can be reached from the contents.
    std::set<std::string> reached;
    std::deque<std::string> next;
    if (linksOf.count("index.html")) {
        reached.insert("index.html");
        next.push_back("index.html");
    } else {
        // The walk below then has no start, so every topic found is reported as not reached too.
        problems.push_back("index.html: missing");
    }
    // Breadth-first walk. insert().second is true only for a new name, so a topic is queued once
    // at most and circular links come to an end. Targets that are no key of linksOf are passed
    // over, so the [] access adds no entries.
    while (!next.empty()) {
        const std::string topic = next.front();
        next.pop_front();
        for (const std::string &t : linksOf[topic]) {
            if (linksOf.count(t) && reached.insert(t).second)
                next.push_back(t);
        }
    }
    for (const auto &[topic, links] : linksOf) {
        if (!reached.count(topic))
            problems.push_back(topic + ": not reached from index.html");
    }
    return problems;
}

OpenedTopics TopicsOpenedBySources(const fs::path &root) {
    static const std::regex call("ShowHelpTopic\\s*\\(\\s*\"([^\"]*)\"\\s*\\)");
    OpenedTopics found;
    auto it = fs::recursive_directory_iterator(root);
    for (; it != fs::recursive_directory_iterator(); ++it) {
        const fs::path &path = it->path();
        const std::string name = path.filename().string();
        if (it->is_directory()) {
            // The depth is 0 directly under root, so a folder named tests further down is still
            // scanned. CMakeCache.txt marks a build folder whatever its name.
            if (name.starts_with(".") ||
                (it.depth() == 0 && (name == "tests" || name == "bench")) ||
                fs::exists(path / "CMakeCache.txt"))
                it.disable_recursion_pending();
            continue;
        }
        const std::string ext = path.extension().string();
        if (ext != ".cpp" && ext != ".h")
            continue;
        const std::string text = ReadFile(path);
        // Searches for the bare name, not for the call pattern, so that calls with a variable as
        // argument are found and reported too.
        for (std::size_t pos = text.find("ShowHelpTopic"); pos != std::string::npos;
             pos = text.find("ShowHelpTopic", pos + 1)) {
            const std::size_t lineStart = text.rfind('\n', pos) + 1;  // 0 on the first line
            const std::string before = text.substr(lineStart, pos - lineStart);
            const bool wordStart =
                pos == 0 ||
                !(std::isalnum(static_cast<unsigned char>(text[pos - 1])) || text[pos - 1] == '_');
            // Comments, longer names, and the declaration and definition of the opener.
            if (!wordStart || before.find("//") != std::string::npos ||
                std::regex_search(before, std::regex("\\bvoid\\s+$")))
                continue;
            std::smatch m;
            // match_continuous ties the pattern to pos; without it a later call in the 300
            // characters could answer for this one.
            const std::string rest = text.substr(pos, 300);
            if (std::regex_search(rest, m, call, std::regex_constants::match_continuous)) {
                found.topics.insert(Lower(m[1].str()));
                continue;
            }
            const auto line = std::count(text.begin(), text.begin() + pos, '\n') + 1;
            found.problems.push_back(fs::relative(path, root).string() + ":" +
                                     std::to_string(line) +
                                     ": the help topic is no plain text literal");
        }
    }
    return found;
}

}  // namespace helpcheck
