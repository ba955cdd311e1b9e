#pragma once

#include <QComboBox>
#include <QString>

// A drop-down list whose shown choice never asks for more width than it gets: a choice too
// long for it is cut in the middle with "…" (a form's address keeps its start and its end),
// and its whole text is the tool tip and the accessible name, so that a screen reader and
// desktop automation read the choice whole.
class ElidedComboBox : public QComboBox {
    Q_OBJECT
  public:
    explicit ElidedComboBox(QWidget *parent = nullptr);

    // The choice as it is drawn at the box's present width.
    QString ShownText() const;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    void ChoiceChanged();
};
