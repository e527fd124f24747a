#pragma once

#include <QObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <utility>

namespace czk {
struct FileItem;
} // namespace czk

namespace quorvel {

// Assigns a part's published field and announces the assignment.
template<typename Part, typename T>
void publishField(Part *part, T &field, T value, void (Part::*changed)())
{
    field = std::move(value);
    emit(part->*changed)();
}

// What an awaited call answers: its failure, or nothing when it succeeded. (A task cannot
// answer an exception_ptr itself: the task keeps its own failure as one.)
struct CallOutcome {
    std::exception_ptr failure;
    operator std::exception_ptr() const { return failure; }
};

// Awaits a service call and catches what it throws.
QCoro::Task<CallOutcome> attemptCall(QCoro::Task<void> call);

// Starts the body at the next turn of the event loop, unless `context` is gone by then. The
// task runs on by itself; its body reports its own failures.
void startQueuedTask(QObject *context, std::function<QCoro::Task<void>()> body);

// The items' ids, in their order.
QStringList idsOf(const QList<czk::FileItem> &items);

} // namespace quorvel
