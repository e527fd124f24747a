#pragma once

#include "platform/async/CancelToken.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Clock;
} // namespace platform

namespace quorvel {

class FilesViewModel;

// The pane's uploads (`FilesViewModel::uploads`): where it takes uploads, the local files and
// folders dropped or picked for upload, and the periodic re-read of a folder that uploads run
// into, so that their files show as they land. Main thread. A detached pane never re-reads.
class FilesUploads : public QObject {
    Q_OBJECT

public:
    static constexpr double kCalibrationInterval = 30;

    // The pane outlives the part; `activeCount` tells how many uploads run into a folder; every
    // wait goes through `clock` and ends with `lifetime`.
    FilesUploads(FilesViewModel &pane, std::function<qint64(const QString &)> activeCount,
                 std::function<std::shared_ptr<platform::Clock>()> clock, platform::CancelToken lifetime,
                 QObject *parent = nullptr);

    // The shown folder takes uploads: a plain folder listing of a pane that takes part in the
    // re-reads.
    bool canUploadHere() const;
    // Re-reads the shown folder when uploads run into it, unless a re-read runs.
    QCoro::Task<void> calibrate();
    // Starts the re-reads every kCalibrationInterval seconds (a pane with an environment).
    void startCalibration();
    double calibrationInterval() const { return m_calibrationInterval; }

    // Local files and folders dropped or picked for upload into the folder (the shown one when
    // none is given); symbolic links to nothing are skipped with a toast.
    void uploadLocalItems(const QList<QUrl> &urls, std::optional<QString> directoryId = std::nullopt);
    void uploadFiles(const QList<QUrl> &files, const QString &directoryId);
    QCoro::Task<void> uploadFolder(QUrl folder, QString directoryId);

private:
    FilesViewModel &m_pane;
    std::function<qint64(const QString &)> m_activeCount;
    std::function<std::shared_ptr<platform::Clock>()> m_clock;
    platform::CancelToken m_lifetime;
    double m_calibrationInterval = kCalibrationInterval;
    bool m_isCalibrating = false;
};

} // namespace quorvel
