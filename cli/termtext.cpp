/*
 * Cleans text for a terminal and lays out rows in columns, measuring in code points rather than
 * bytes.
 */
#include "cli/termtext.h"

#include <QList>
#include <QString>
#include <algorithm>

std::string TerminalText(const std::string &text) {
    QString out = QString::fromUtf8(text);
    for (QChar &c : out) {
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
        else if (c.category() == QChar::Other_Control)
            c = '?';
    }
    return out.toStdString();
}

int TextWidth(const std::string &text) {
    return static_cast<int>(QString::fromUtf8(text).toUcs4().size());
}

std::string FormatTable(const std::vector<std::vector<std::string>> &rows) {
    std::vector<int> widths;
    for (const auto &row : rows) {
        // The last cell of a row sets no width, and rows may differ in length.
        for (std::size_t c = 0; c + 1 < row.size(); ++c) {
            if (widths.size() <= c)
                widths.resize(c + 1, 0);
            widths[c] = std::max(widths[c], TextWidth(row[c]));
        }
    }
    std::string out;
    for (const auto &row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            // In a column 5 wide, a cell of 3 characters gets 4 blanks: 2 to fill it and 2 as the
            // gap.
            if (c + 1 < row.size())
                line.append(static_cast<std::size_t>(widths[c] - TextWidth(row[c]) + 2), ' ');
        }
        // Empty cells at the end leave no blanks behind.
        line.erase(line.find_last_not_of(' ') + 1);
        // A row of blanks has become an empty line here, as npos + 1 is 0.
        out += line + "\n";
    }
    return out;
}
