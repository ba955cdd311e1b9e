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
            if (c + 1 < row.size())
                line.append(static_cast<std::size_t>(widths[c] - TextWidth(row[c]) + 2), ' ');
        }
        // Empty cells at the end leave no blanks behind.
        line.erase(line.find_last_not_of(' ') + 1);
        out += line + "\n";
    }
    return out;
}

std::vector<std::vector<std::string>> ReadCsv(const std::string &csv) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    bool any = false;  // the record under way has started
    for (std::size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted) {
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        any = true;
        if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record.push_back(std::move(field));
            field.clear();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n')
                ++i;
            record.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(record));
            record.clear();
            any = false;
        } else {
            field += c;
        }
    }
    if (any) {
        record.push_back(std::move(field));
        records.push_back(std::move(record));
    }
    return records;
}
