#include "ui/main/repaintgate.h"

#include <QWidget>

RepaintGate::RepaintGate(std::vector<QWidget *> widgets, std::chrono::milliseconds interval)
    : widgets_(std::move(widgets)) {
    for (QWidget *w : widgets_)
        w->setUpdatesEnabled(false);
    // The timer fires wherever events run: between websites and while a request waits.
    QObject::connect(&timer_, &QTimer::timeout, [this] { Paint(); });
    timer_.start(interval);
}

RepaintGate::~RepaintGate() {
    timer_.stop();
    for (QWidget *w : widgets_)
        w->setUpdatesEnabled(true);  // and a repaint of all of it
}

void RepaintGate::Paint() {
    for (QWidget *w : widgets_) {
        w->setUpdatesEnabled(true);
        w->repaint();
        w->setUpdatesEnabled(false);
    }
}
