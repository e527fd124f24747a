#include "platform/async/ThreadContext.h"

#include <QCoreApplication>
#include <QThread>

#include <memory>

namespace platform {

QObject *currentThreadContext()
{
    thread_local std::unique_ptr<QObject> context;
    if (!context)
        context = std::make_unique<QObject>();
    return context.get();
}

void postTo(QObject *context, std::function<void()> fn)
{
    if (!context)
        return;
    QMetaObject::invokeMethod(context, [fn = std::move(fn)] { fn(); }, Qt::QueuedConnection);
}

} // namespace platform
