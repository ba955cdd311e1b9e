#include "app/offthread.h"

#include <QEventLoop>
#include <QMetaObject>
#include <exception>
#include <thread>

namespace {

// Waits for the thread on every way out, so that work never outlives what it refers to.
class JoinOnExit {
  public:
    explicit JoinOnExit(std::thread &thread) : thread_(thread) {}
    ~JoinOnExit() {
        if (thread_.joinable())
            thread_.join();
    }
    JoinOnExit(const JoinOnExit &) = delete;
    JoinOnExit &operator=(const JoinOnExit &) = delete;

  private:
    std::thread &thread_;
};

}  // namespace

void RunOffWindowThread(const std::function<void()> &work) {
    QEventLoop loop;
    std::exception_ptr error;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        // Queued: the loop ends on its own thread, also when it has not started yet.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    const JoinOnExit join(worker);
    loop.exec();
    worker.join();
    if (error)
        std::rethrow_exception(error);
}
