#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqml.h>

#include <memory>
#include <optional>

namespace czk {
class DownloadEngine;
class UploadEngine;
} // namespace czk

namespace quorvel {

// The floating upload ball's view of both engines: speeds, status texts, batch progress and how
// many of the two lines (upload, download) are active. Engine changes are debounced: one refresh
// 100 ms after the last change of a burst. Main thread.
class FloatingUploadBallModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the floating upload ball's controller")
    // Bytes a second (a double for QML, which has no 64-bit integer).
    Q_PROPERTY(double uploadSpeed READ uploadSpeedValue NOTIFY changed FINAL)
    Q_PROPERTY(double downloadSpeed READ downloadSpeedValue NOTIFY changed FINAL)
    // Empty when there is nothing to say.
    Q_PROPERTY(QString uploadStatus READ uploadStatusText NOTIFY changed FINAL)
    Q_PROPERTY(QString downloadStatus READ downloadStatusText NOTIFY changed FINAL)
    // 0…1, or undefined while the batch has no bytes.
    Q_PROPERTY(QVariant uploadProgress READ uploadProgressValue NOTIFY changed FINAL)
    Q_PROPERTY(QVariant downloadProgress READ downloadProgressValue NOTIFY changed FINAL)
    Q_PROPERTY(bool uploadLineActive READ uploadLineActive NOTIFY changed FINAL)
    Q_PROPERTY(bool downloadLineActive READ downloadLineActive NOTIFY changed FINAL)
    Q_PROPERTY(int activeLineCount READ activeLineCount NOTIFY activeLineCountChanged FINAL)

public:
    static constexpr double kDebounce = 0.1; // seconds

    FloatingUploadBallModel(czk::UploadEngine &uploadEngine, czk::DownloadEngine &downloadEngine,
                            std::shared_ptr<platform::Clock> clock = nullptr, platform::CancelToken lifetime = {},
                            QObject *parent = nullptr);
    ~FloatingUploadBallModel() override;

    qint64 uploadSpeed() const { return m_uploadSpeed; }
    qint64 downloadSpeed() const { return m_downloadSpeed; }
    const std::optional<QString> &uploadStatus() const { return m_uploadStatus; }
    const std::optional<QString> &downloadStatus() const { return m_downloadStatus; }
    const std::optional<double> &uploadProgress() const { return m_uploadProgress; }
    const std::optional<double> &downloadProgress() const { return m_downloadProgress; }
    int activeLineCount() const { return m_activeLineCount; }
    bool uploadLineActive() const { return isLineActive(m_uploadSpeed, m_uploadStatus); }
    bool downloadLineActive() const { return isLineActive(m_downloadSpeed, m_downloadStatus); }

    // A line is shown while it moves at least a byte a second or has a status.
    static bool isLineActive(qint64 speed, const std::optional<QString> &status);
    // "1.2 MB/s": the file size format with "/s".
    Q_INVOKABLE static QString speedText(double bytesPerSecond);
    // The percentage shown beside a line: "42%" (truncated).
    Q_INVOKABLE static QString percentText(double fraction);

    void refresh();
    // Debounced refreshes run so far (for tests).
    int refreshCount() const { return m_refreshCount; }

signals:
    void changed();
    void activeLineCountChanged();

private:
    void engineChanged();
    QCoro::Task<void> refreshLater(platform::CancelToken token);
    std::optional<QString> uploadStatusFromEngine() const;
    std::optional<QString> downloadStatusFromEngine() const;
    double uploadSpeedValue() const { return double(m_uploadSpeed); }
    double downloadSpeedValue() const { return double(m_downloadSpeed); }
    QString uploadStatusText() const { return m_uploadStatus.value_or(QString()); }
    QString downloadStatusText() const { return m_downloadStatus.value_or(QString()); }
    QVariant uploadProgressValue() const { return m_uploadProgress ? QVariant(*m_uploadProgress) : QVariant(); }
    QVariant downloadProgressValue() const { return m_downloadProgress ? QVariant(*m_downloadProgress) : QVariant(); }

    czk::UploadEngine &m_uploadEngine;
    czk::DownloadEngine &m_downloadEngine;
    std::shared_ptr<platform::Clock> m_clock;
    qint64 m_uploadSpeed = 0;
    qint64 m_downloadSpeed = 0;
    std::optional<QString> m_uploadStatus;
    std::optional<QString> m_downloadStatus;
    std::optional<double> m_uploadProgress;
    std::optional<double> m_downloadProgress;
    int m_activeLineCount = 0;
    // The debounce: the refresh waits until this monotonic time; one wait is pending at most.
    std::chrono::nanoseconds m_refreshDue{0};
    bool m_refreshPending = false;
    int m_refreshCount = 0;
    platform::CancelToken m_lifetime;
};

} // namespace quorvel
