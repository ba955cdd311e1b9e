#pragma once

#include <functional>
#include <string>

class QTextBrowser;
class QWidget;

// The file that holds a help topic: HelpFolder(AppPath) + the lower-cased topic.
std::string HelpTopicPath(const std::string &topic);

// Opens a help topic in a window of its own, independent of the program's windows; while
// that window is open, the next topic is shown in it and the window is brought up.
// A missing topic shows an empty help window with a short note.
void ShowHelpTopic(const std::string &topic);

// The open help window and the page view in it; nullptr while none is open.
QWidget *HelpWindow();
QTextBrowser *HelpBrowser();

// F1 in window (while it is the active window) runs showTopic, a ShowHelpTopic call that
// names the window's topic.
void AddHelpKey(QWidget *window, const std::function<void()> &showTopic);
