#pragma once

#include <string>

class QComboBox;

// Drop-down lists whose entries show a stored name and carry its key; the name's bytes are
// kept with the entry, so reading it back gives exactly what was stored.

// Adds an entry without choosing it (a combo box chooses its first entry by itself).
void AppendEntry(QComboBox *box, const std::string &name, long long id);

// The key of the chosen entry, 0 when none is chosen.
long long ChosenId(const QComboBox *box);

// The stored name of the chosen entry, empty when none is chosen.
std::string ChosenName(const QComboBox *box);

// Chooses the first entry that carries id; false (and nothing chosen changes) when none does.
bool ChooseId(QComboBox *box, long long id);

// The position of the first entry that carries id, -1 when none does.
int FindId(const QComboBox *box, long long id);
