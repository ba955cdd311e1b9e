#pragma once

#include <string>

// The file that holds a help topic: HelpFolder(AppPath) + the lower-cased topic.
std::string HelpTopicPath(const std::string &topic);

// Opens a help topic in a window of its own, independent of the program's windows; while
// that window is open, the next topic is shown in it and the window is brought up.
// A missing topic shows an empty help window with a short note.
void ShowHelpTopic(const std::string &topic);
