#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdlib>

namespace quorvel::test {

namespace {

// The instrumented build runs several times slower, and its tests' limits grow with it
// (QUORVEL_TEST_TIME_FACTOR, set by the build for every test): a wait's limit is only there to
// end a case whose state never comes.
qint64 timeFactor()
{
    static const qint64 factor = [] {
        const char *given = std::getenv("QUORVEL_TEST_TIME_FACTOR");
        const long value = given ? std::strtol(given, nullptr, 10) : 1;
        return value > 1 ? qint64(value) : qint64(1);
    }();
    return factor;
}

} // namespace

bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds limit)
{
    QElapsedTimer timer;
    timer.start();
    const qint64 until = limit.count() * timeFactor();
    while (!condition()) {
        if (timer.elapsed() > until)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

} // namespace quorvel::test
