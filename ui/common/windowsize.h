#pragma once

#include <QSize>
#include <memory>

class QSettings;
class QWidget;

// The size the main window opens at before the user chose one, on a screen with this much
// room: 70% of it, at least 900 by 600 (the website list's columns and the status bar's
// panels in full), at most 1600 by 1000, and never more than the room.
QSize FirstMainWindowSize(const QSize &room);

// A dialog that holds lists opens at wanted, but at most 90% of its screen's room.
void ResizeToScreen(QWidget *dialog, const QSize &wanted);

// The settings of the user who runs the program (window places and sizes), kept apart
// from other users' and from the database.
std::unique_ptr<QSettings> UserSettings();
