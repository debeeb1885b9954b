#include "BackgroundWork.h"

#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <exception>
#include <system_error>
#include <thread>

namespace tovrin::app {

namespace {
int g_running = 0;
}

bool BackgroundWorkRunning() { return g_running > 0; }

void RunInBackground(const std::function<void()>& work) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() {
            --g_running;
            QApplication::restoreOverrideCursor();
        }
    } restore;
    ++g_running;

    std::exception_ptr failure;
    QEventLoop loop;
    std::thread worker;
    try {
        worker = std::thread([&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            // Posted, so it also ends a loop that has not started yet.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        work();  // no thread to be had: do it here, the window waits
        return;
    }
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace tovrin::app
