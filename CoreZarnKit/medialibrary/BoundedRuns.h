#pragma once

#include <QList>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

namespace czk::medialibrary {

// Runs `work(key)` (a coroutine) for every key, at most `limit` at once: the first `limit`
// start together and each one that ends starts the next key. Returns when every run has
// ended; the first failure among them is rethrown then (the other runs are not stopped; a
// shared cancellation token is how a caller ends them all).
template<typename Key, typename Work>
QCoro::Task<void> runBounded(QList<Key> keys, qsizetype limit, Work work)
{
    struct Queue {
        QList<Key> keys;
        qsizetype next = 0;
    };
    auto queue = std::make_shared<Queue>(Queue{std::move(keys)});
    const auto worker = [](std::shared_ptr<Queue> shared, Work run) -> QCoro::Task<void> {
        while (shared->next < shared->keys.size()) {
            const Key key = shared->keys[shared->next++];
            co_await run(key);
        }
    };
    std::vector<QCoro::Task<void>> workers;
    for (qsizetype i = 0; i < std::min(limit, queue->keys.size()); ++i)
        workers.push_back(worker(queue, work));
    std::exception_ptr failure;
    for (auto &running : workers) {
        try {
            co_await running;
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace czk::medialibrary
