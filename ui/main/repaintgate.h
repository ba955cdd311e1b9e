#pragma once

#include <QTimer>
#include <chrono>
#include <vector>

class QWidget;

// Paints a few widgets whose contents change at every website of a run at most once per
// interval: their painting is held back and done by a timer. Without it, every request's
// event pump would repaint them after each website. Normal painting resumes when the gate
// goes.
class RepaintGate {
  public:
    RepaintGate(std::vector<QWidget *> widgets, std::chrono::milliseconds interval);
    ~RepaintGate();
    RepaintGate(const RepaintGate &) = delete;
    RepaintGate &operator=(const RepaintGate &) = delete;

  private:
    void Paint();

    std::vector<QWidget *> widgets_;
    QTimer timer_;
};
