#pragma once

#include <QFrame>
#include <QString>

// One line of plain text that never asks for more width than it gets: a text too long for
// the label is cut short with "…", and the whole text is then the label's tool tip.
class TElidedLabel : public QFrame {
  public:
    explicit TElidedLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return text_; }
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

    QString text_;
};
