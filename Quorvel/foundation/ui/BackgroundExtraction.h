#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>

namespace czk {
class APIClient;
} // namespace czk

namespace quorvel {

class AppEvents;
class MembershipPrompts;

// Background extraction of an archive in the drive: prepared, listed and extracted by the
// service, followed here until it ends; one at a time (a new one replaces the one followed).
// Publishes what the file lists show, the toast of a finished extraction and an archive that
// needs the user again (a password, an unsupported format). Owned by the composition root.
// Main thread.
class BackgroundExtraction : public QObject {
    Q_OBJECT
public:
    static constexpr double kStatusInterval = 1.5;
    static constexpr double kProgressInterval = 2;
    static constexpr qint64 kPageSize = 100;
    static constexpr qint64 kMaxPages = 500;

    // The extraction shown to the user.
    struct Shown {
        QString fileName;
        qint64 progress = 0;
        bool operator==(const Shown &) const = default;
    };

    // A failure that says the space ran out raises the membership prompt; a finished
    // extraction is announced by `AppEvents::extractionCompleted`.
    BackgroundExtraction(czk::APIClient &api, MembershipPrompts &membership, AppEvents &events,
                         std::shared_ptr<platform::Clock> clock, platform::CancelToken lifetime,
                         QObject *parent = nullptr);

    const std::optional<Shown> &shown() const { return m_shown; }
    // The service's id of the extraction followed, once it has one.
    const std::optional<QString> &extractId() const { return m_extractId; }
    const std::optional<QString> &completedToast() const { return m_completedToast; }
    void clearCompletedToast();
    const std::optional<czk::FileItem> &pendingArchiveReopen() const { return m_pendingArchiveReopen; }
    void clearPendingArchiveReopen();

    void start(const czk::FileItem &archive, std::optional<QString> password);
    // Follows an extraction the archive preview started.
    void track(const QString &extractId, const QString &fileName, const QString &targetFolderId);
    // Stops following and asks the service to cancel the extraction it knows.
    void cancel();
    // At exit: the followed task ends.
    void shutdown();

signals:
    void shownChanged();
    void completedToastChanged();
    void pendingArchiveReopenChanged();

private:
    void setShown(std::optional<Shown> shown);
    platform::CancelToken replaceTask();
    void endWithError(const std::exception_ptr &error, const platform::CancelToken &token);
    // Coroutine bodies; each holds the part weakly and re-checks it after every wait.
    static QCoro::Task<void> runExtract(QPointer<BackgroundExtraction> self, czk::FileItem archive,
                                        std::optional<QString> password, platform::CancelToken token);
    static QCoro::Task<void> runProgress(QPointer<BackgroundExtraction> self, QString extractId, QString fileName,
                                         QString targetFolderId, platform::CancelToken token);
    static QCoro::Task<void> sendCancel(QPointer<BackgroundExtraction> self, QString extractId);

    czk::APIClient &m_api;
    MembershipPrompts &m_membership;
    AppEvents &m_events;
    std::shared_ptr<platform::Clock> m_clock;
    platform::CancelToken m_lifetime;
    std::optional<Shown> m_shown;
    std::optional<QString> m_completedToast;
    std::optional<czk::FileItem> m_pendingArchiveReopen;
    std::optional<platform::CancelToken> m_task;
    std::optional<QString> m_extractId;
};

} // namespace quorvel
