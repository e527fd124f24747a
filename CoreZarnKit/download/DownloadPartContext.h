#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <memory>

namespace czk {

// What every part of the download engine is handed with its operations: the engine's clock
// (every wait runs on it), its lifetime (cancelled when the engine goes or shuts down) and the
// engine as a plain QObject, which a part's coroutine holds as a guard (gone, the part is gone
// with it) and which queued calls go through.
struct DownloadPartContext {
    std::shared_ptr<platform::Clock> clock;
    platform::CancelToken lifetime;
    QObject *owner = nullptr;

    QDateTime now() const { return clock->now(); }
    QPointer<QObject> guard() const { return QPointer<QObject>(owner); }
};

} // namespace czk
