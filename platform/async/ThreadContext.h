#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

namespace platform {

// A QObject that lives on the calling thread for as long as the thread runs. Awaitables use
// it to resume a coroutine on the thread it suspended on (the thread needs an event loop).
QObject *currentThreadContext();

// Queues fn to run on context's thread; dropped when context is gone by then.
void postTo(QObject *context, std::function<void()> fn);

} // namespace platform
