#include "ui/common/uelidedlabel.h"

#include <QPainter>

TElidedLabel::TElidedLabel(QWidget *parent) : QFrame(parent) {
    // With Ignored a layout may make the label narrower than sizeHint(), which reports the full
    // text's width.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void TElidedLabel::setText(const QString &text) {
    if (text == text_)
        return;
    text_ = text;
    // What is drawn is also what the desktop's accessibility interface reads, whole.
    setAccessibleName(text);
    UpdateToolTip();
    updateGeometry();
    update();
}

QString TElidedLabel::ShownText() const {
    // A line break would be drawn as a blank anyway; the whole text keeps it.
    QString line = text_;
    line.replace(QChar('\n'), QChar(' '));
    return fontMetrics().elidedText(line, Qt::ElideRight, contentsRect().width());
}

QSize TElidedLabel::sizeHint() const {
    const QMargins m = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(text_) + m.left() + m.right(),
                 fontMetrics().height() + m.top() + m.bottom());
}

QSize TElidedLabel::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    return QSize(m.left() + m.right(), fontMetrics().height() + m.top() + m.bottom());
}

void TElidedLabel::paintEvent(QPaintEvent *event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, ShownText());
}

void TElidedLabel::resizeEvent(QResizeEvent *event) {
    QFrame::resizeEvent(event);
    UpdateToolTip();
}

void TElidedLabel::UpdateToolTip() {
    // A text with a line break differs from its shown form even when it fits, so it gets a tool
    // tip too.
    setToolTip(ShownText() == text_ ? QString() : text_);
}
