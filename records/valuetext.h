#pragma once

#include <QString>
#include <string>

// Product values keep their line breaks as CR LF pairs; a multi-line text field shows them
// as plain line breaks.

// The text a value field shows for a stored value.
QString ValueFieldText(const std::string &val);

// The value that a value field's typed text stands for (UTF-8, lines joined by CR LF).
std::string FieldTextValue(const QString &text);

// True for an attribute that holds a password: its name contains "pass" or "pwd" in any
// letter case ("Password", "passwd", "User PWD"), or the word in the languages of the
// program's users ("Kennwort", "Senha", "Secret"). Lists show its values as dots, and runs
// keep them out of every reason.
bool IsPasswordAttribute(const std::string &inam);

// What lists show in place of a password value.
QString MaskedValueText();
