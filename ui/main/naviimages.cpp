#include "ui/main/naviimages.h"

#include <QPainter>
#include <QPixmap>

namespace {
constexpr int kSize = 16;

void DrawSheet(QPainter &p, const QRectF &r, const QColor &fill) {
    p.setPen(QPen(QColor(60, 60, 90), 1));
    p.setBrush(fill);
    p.drawRect(r);
}
}  // namespace

QIcon TempletImage() {
    QPixmap pix(kSize, kSize);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    DrawSheet(p, QRectF(4.5, 1.5, 10, 12), QColor(200, 215, 240));
    DrawSheet(p, QRectF(1.5, 3.5, 10, 12), QColor(250, 225, 140));
    p.setPen(QColor(120, 90, 20));
    for (int y = 7; y <= 13; y += 3)
        p.drawLine(4, y, 9, y);
    return QIcon(pix);
}

QIcon ProductImage() {
    QPixmap pix(kSize, kSize);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    DrawSheet(p, QRectF(2.5, 1.5, 11, 13), Qt::white);
    p.setPen(QColor(30, 110, 60));
    for (int y = 5; y <= 11; y += 3)
        p.drawLine(5, y, 11, y);
    p.setBrush(QColor(30, 150, 70));
    p.drawEllipse(QRectF(9.5, 9.5, 5, 5));
    return QIcon(pix);
}
