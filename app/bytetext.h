#pragma once

#include <QString>
#include <string>

// Names and values are byte strings: UTF-8 for what the user typed, a page's own bytes for
// what was taken from a page. Widgets show them decoded and give them back unchanged unless
// the user edited them.

// Bytes as shown in a widget: UTF-8 when they are valid UTF-8, else Latin-1.
QString DecodeText(const std::string &bytes);

// Text typed by the user, as bytes (UTF-8).
std::string EncodeText(const QString &text);

// The bytes last put into one text widget. Get gives those very bytes back while the widget
// still shows what Set returned, and the widget's text as UTF-8 once the user changed it.
class KeptText {
  public:
    // Remembers the bytes and returns the text to show.
    QString Set(const std::string &bytes);
    std::string Get(const QString &shown) const;

  private:
    std::string bytes_;
    QString shown_;
};
