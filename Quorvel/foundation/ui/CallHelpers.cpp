#include "Quorvel/foundation/ui/CallHelpers.h"

#include "CoreZarnKit/files/FileItem.h"

#include <QMetaObject>

namespace quorvel {

QCoro::Task<CallOutcome> attemptCall(QCoro::Task<void> call)
{
    CallOutcome outcome;
    try {
        co_await call;
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

void startQueuedTask(QObject *context, std::function<QCoro::Task<void>()> body)
{
    QMetaObject::invokeMethod(
        context,
        [body = std::move(body)]() mutable {
            // The body's captures live in this frame for as long as its coroutine runs (a lambda
            // coroutine keeps only a reference to its closure). Detached: the task runs on by
            // itself; its body reports its own failures.
            auto run = [](std::function<QCoro::Task<void>()> owned) -> QCoro::Task<void> { co_await owned(); };
            auto task = run(std::move(body));
            Q_UNUSED(task);
        },
        Qt::QueuedConnection);
}

QStringList idsOf(const QList<czk::FileItem> &items)
{
    QStringList ids;
    ids.reserve(items.size());
    for (const auto &item : items)
        ids.append(item.id);
    return ids;
}

} // namespace quorvel
