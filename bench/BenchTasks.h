#pragma once

// Small helpers the benchmarks that drive coroutine models share.

#include <qcoro/qcorotask.h>

#include <QEventLoop>

#include <algorithm>
#include <vector>

namespace bench {

// Runs the event loop until the task has ended (woken by its end, not by polling); true when it
// ended without throwing.
template<typename T>
bool finish(QCoro::Task<T> task)
{
    bool done = false;
    QEventLoop loop;
    auto wrapper = [](QCoro::Task<T> inner, bool *flag, QEventLoop *waiting) -> QCoro::Task<void> {
        try {
            co_await std::move(inner);
            *flag = true;
        } catch (...) {
        }
        waiting->quit();
    };
    auto running = wrapper(std::move(task), &done, &loop);
    if (!running.isReady())
        loop.exec();
    return done;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace bench
