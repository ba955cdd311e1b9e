#include "ui/common/openaddress.h"

#include <QDesktopServices>

#include "app/msgbox.h"

bool OpenAddress(QWidget *parent, const QUrl &url, const std::function<bool(const QUrl &)> &open) {
    if (open ? open(url) : QDesktopServices::openUrl(url))
        return true;
    const bool mail = url.scheme().compare("mailto", Qt::CaseInsensitive) == 0;
    const QString text = mail ? "No mail program could be started to write to:\n%1"
                              : "No web browser could be started to open:\n%1";
    const QString shown = mail ? url.path() : url.toDisplayString(QUrl::RemoveUserInfo);
    MsgBox(parent, text.arg(shown), "Error", QMessageBox::Warning);
    return false;
}
