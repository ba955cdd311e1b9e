#pragma once

// Checks of the help folder and of the topics that the program's windows open, for the
// help's link checker.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace helpcheck {

// The values of an attribute (such as href) in the tags of a page, in page order.
std::vector<std::string> AttributeValues(const std::string &html, const std::string &attr);

// The anchors of a page: the names of its <a name=...> tags and every id.
std::set<std::string> Anchors(const std::string &html);

// Every topic (*.html) of topicDir checked against the shipped folder filesDir: each link
// names a file there (and an anchor of it, if any), each image exists, the style sheets
// exist, and every topic can be reached from index.html by links. Links to web addresses
// are left alone. Returns one line per problem, "topic: what".
std::vector<std::string> CheckHelp(const std::filesystem::path &topicDir,
                                   const std::filesystem::path &filesDir);

struct OpenedTopics {
    std::set<std::string> topics;       // lower-cased, as the help opener looks them up
    std::vector<std::string> problems;  // call sites whose topic is no plain literal
};

// The topics named by ShowHelpTopic calls in the program's sources under root; test,
// benchmark, hidden and build folders are left out.
OpenedTopics TopicsOpenedBySources(const std::filesystem::path &root);

}  // namespace helpcheck
