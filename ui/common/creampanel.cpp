#include "ui/common/creampanel.h"

#include <QPainter>

void CreamPanel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(Cream());
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    if (firstLine_) {
        const int y = firstLine_->geometry().bottom() + 3;
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawLine(6, y, width() - 7, y);
    }
}
