#pragma once

#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>

#include <functional>
#include <memory>

namespace czk {
class UploadEngine;
}
namespace platform {
class Clock;
}

namespace quorvel {

// `UploadActivityObserver`: passes the upload engine's changes on to the upload badge and
// banner at most once per 0.25 s: the first change of a burst schedules one refresh 0.25 s
// later (on the given clock), which reports `refreshed`; changes until then are absorbed.
// The views then read the engine's kept counters. A refresh still waiting ends without a
// report when the owner's lifetime is cancelled or the observer is destroyed. Main thread.
class UploadActivityObserver : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the file list screen")
    Q_PROPERTY(int pendingTotal READ pendingTotal NOTIFY refreshed FINAL)
    Q_PROPERTY(QString pendingText READ pendingText NOTIFY refreshed FINAL)
    // Counts the refreshes, so that bindings over activeCount(…) are evaluated again.
    Q_PROPERTY(int revision READ revision NOTIFY refreshed FINAL)

public:
    static constexpr double kRefreshDelay = 0.25;

    // What the observer reads of the engine.
    struct Source {
        std::function<qint64()> pendingTotal;
        std::function<qint64(const QString &)> activeCount;
    };

    // Follows the engine's change notices; `lifetime` is the owner's (the environment's at exit).
    UploadActivityObserver(czk::UploadEngine &engine, std::shared_ptr<platform::Clock> clock,
                           const platform::CancelToken &lifetime, QObject *parent = nullptr);
    // Reads `source`; the owner calls scheduleRefresh on each change.
    UploadActivityObserver(Source source, std::shared_ptr<platform::Clock> clock, const platform::CancelToken &lifetime,
                           QObject *parent = nullptr);
    ~UploadActivityObserver() override;

    int pendingTotal() const { return int(m_source.pendingTotal()); }
    // "上传中 " and the number of unfinished uploads.
    QString pendingText() const;
    int revision() const { return m_revision; }
    Q_INVOKABLE int activeCount(const QString &directoryId) const;
    // "正在上传 " the number " 个文件" for the folder.
    Q_INVOKABLE QString activeText(const QString &directoryId) const;
    bool refreshScheduled() const { return m_refreshScheduled; }

public slots:
    void scheduleRefresh();

signals:
    void refreshed();

private:
    Source m_source;
    std::shared_ptr<platform::Clock> m_clock;
    // A child of the owner's lifetime, cancelled by the destructor too.
    platform::CancelToken m_lifetime;
    bool m_refreshScheduled = false;
    int m_revision = 0;
};

} // namespace quorvel
