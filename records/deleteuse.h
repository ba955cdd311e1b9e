#pragma once

#include <QString>
#include <string>
#include <vector>

// What the deletion questions add about what still uses the row they would delete, so that
// the user sees what goes with it or stops working. Each text is empty when nothing uses it.

// The question, then a blank line and the use when there is one.
QString QuestionWithUse(const QString &question, const QString &use);

// The websites of a templet, deleted with it.
QString TempletWebsitesText(long long websites);

// The form elements bound to an attribute.
QString BoundElementsText(long long elements);

// The product templets that register and log in with a user (their names as stored).
QString UserOfTempletsText(const std::vector<std::string> &templets);
