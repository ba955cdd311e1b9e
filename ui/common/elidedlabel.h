#pragma once

#include <QLabel>
#include <QString>

// One line of plain text that never asks for more width than it gets: a text too long for
// the label is cut short with "…", and the whole text is then the label's tool tip. It is a
// label to assistive technology too (a screen reader, desktop automation): its accessible
// name is always the whole text, not the part drawn.
class ElidedLabel : public QLabel {
  public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    void clear() { setText({}); }
    // The text as it is drawn at the label's present width.
    QString ShownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    void UpdateToolTip();
};
