#pragma once

#include <QUrl>
#include <functional>

class QWidget;

// Hands an address to the desktop: a web address to the web browser, a mailto: address to
// the mail program. When none could be started, a message box over parent says so and
// names the address (without a user name or password), so the user can open it by hand.
// open stands for the desktop; tests replace it.
bool OpenAddress(QWidget *parent, const QUrl &url,
                 const std::function<bool(const QUrl &)> &open = {});
