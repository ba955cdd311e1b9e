#pragma once

#include <QColor>
#include <QWidget>

// The background of the small common dialogs: a cream rounded rectangle with a horizontal
// line under the first line of text (the widget given as firstLine, a child of the panel).
class CreamPanel : public QWidget {
  public:
    static QColor Cream() { return QColor(255, 251, 240); }

    explicit CreamPanel(QWidget *parent = nullptr) : QWidget(parent) {}
    void SetFirstLine(QWidget *firstLine) { firstLine_ = firstLine; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QWidget *firstLine_ = nullptr;
};
