#include "SocketWait.h"

#include "System.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace db {

namespace {

bool onEventLoopThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

int millisecondsUntil(SocketWait::Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SocketWait::Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 24LL * 3600 * 1000));
}

} // namespace

SocketWait::Result SocketWait::wait(int socket, bool read, bool write, std::optional<Clock::time_point> deadline)
{
    if (stop_)
        return Result::Stopped;
    if (deadline && Clock::now() >= *deadline)
        return Result::TimedOut;
    if (!onEventLoopThread())
        return poll(socket, read, write, deadline);

    QEventLoop loop;
    Result result = Result::Stopped;
    auto end = [&loop, &result](Result r) {
        result = r;
        loop.quit();
    };
    std::optional<QSocketNotifier> readable, writable;
    if (read) {
        readable.emplace(socket, QSocketNotifier::Read);
        QObject::connect(&*readable, &QSocketNotifier::activated, &loop, [&end] { end(Result::Ready); });
    }
    if (write) {
        writable.emplace(socket, QSocketNotifier::Write);
        QObject::connect(&*writable, &QSocketNotifier::activated, &loop, [&end] { end(Result::Ready); });
    }
    QTimer timer;
    if (deadline) {
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, [&end] { end(Result::TimedOut); });
        timer.start(millisecondsUntil(*deadline));
    }
    // A stop asked for on this thread quits the loop at once; one asked for
    // by another thread (a watchdog, a test's operator) cannot touch the
    // loop, so the loop looks for it every few milliseconds.
    QTimer stopCheck;
    stopCheck.setInterval(50);
    QObject::connect(&stopCheck, &QTimer::timeout, &loop, [this, &end] {
        if (stop_)
            end(Result::Stopped);
    });
    stopCheck.start();
    QEventLoop* outer = loop_;
    loop_ = &loop;
    loop.exec();
    loop_ = outer;
    return stop_ ? Result::Stopped : result;
}

SocketWait::Result SocketWait::poll(int socket, bool read, bool write, std::optional<Clock::time_point> deadline)
{
    // Short slices, so that a stop asked for by another thread is seen.
    for (;;) {
        if (stop_)
            return Result::Stopped;
        int slice = 100;
        if (deadline) {
            slice = std::min(slice, millisecondsUntil(*deadline));
            if (slice == 0)
                return Result::TimedOut;
        }
        if (sys::waitForSocket(socket, read, write, slice))
            return Result::Ready; // an error on the socket is for libpq to report
    }
}

void SocketWait::yield()
{
    if (onEventLoopThread())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void SocketWait::stop()
{
    stop_ = true;
    if (loop_ && onEventLoopThread())
        loop_->quit();
}

} // namespace db
