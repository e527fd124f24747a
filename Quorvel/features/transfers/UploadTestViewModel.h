#pragma once

#include "Quorvel/foundation/ui/ScreenModel.h"

#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QVariantList>

#include <qcoro/qcorotask.h>

#include <memory>

namespace czk {
class UploadService;
} // namespace czk

namespace quorvel {

class FileChooser;

// The upload test page's state: one chosen or dropped file goes straight through the upload
// protocol's whole-file upload (no engine, no queue), and each step is written to a log with
// its local time. At most one upload runs at a time; there is no cancelling it. Main thread.
class UploadTestViewModel : public quorvel::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    // Oldest first: {time ("HH:mm:ss"), text, kind (a LogTone)}.
    Q_PROPERTY(QVariantList logs READ logs NOTIFY logsChanged FINAL)
    Q_PROPERTY(bool isUploading READ isUploading NOTIFY stateChanged FINAL)
    Q_PROPERTY(double progress READ progress NOTIFY stateChanged FINAL)
    // "上传中… 42%".
    Q_PROPERTY(QString progressText READ progressText NOTIFY stateChanged FINAL)
    // The cloud folder receiving the file, passed on as typed ("0" is the root).
    Q_PROPERTY(QString targetDirId READ targetDirId WRITE setTargetDirId NOTIFY stateChanged FINAL)
public:
    enum class LogKind { info, success, error };
    // A log line's kind as the page compares it.
    enum LogTone { LogInfo, LogSuccess, LogError };
    Q_ENUM(LogTone)
    struct LogEntry {
        QString time;
        QString text;
        LogKind kind = LogKind::info;
    };

    // Without an upload service (the page shown alone) an upload fails at the protocol step.
    explicit UploadTestViewModel(std::shared_ptr<platform::Clock> clock, QObject *parent = nullptr);
    UploadTestViewModel(czk::UploadService &uploads, std::shared_ptr<platform::Clock> clock, QObject *parent = nullptr);
    ~UploadTestViewModel() override;

    const QList<LogEntry> &entries() const { return m_logs; }
    QVariantList logs() const;
    bool isUploading() const { return m_uploading; }
    double progress() const { return m_progress; }
    QString progressText() const;
    const QString &targetDirId() const { return m_targetDirId; }
    void setTargetDirId(const QString &id);

    void appendLog(const QString &text, LogKind kind);
    // Where the running upload's progress callback hands each fraction.
    void setProgress(double progress);
    // Starts one test upload of a local file; does nothing while one runs.
    Q_INVOKABLE void upload(const QUrl &file);
    // A drop uploads its first file only.
    Q_INVOKABLE void uploadDropped(const QList<QUrl> &urls);
    Q_INVOKABLE void clearLogs();
    // Asks for one file over the window of `from` and uploads it.
    Q_INVOKABLE void chooseFile(QQuickItem *from);
    // Tests answer the chooser themselves.
    void setFileChooser(std::shared_ptr<FileChooser> chooser) { m_chooser = std::move(chooser); }

signals:
    void logsChanged();
    void stateChanged();

private:
    static QCoro::Task<void> run(QPointer<UploadTestViewModel> self, QString path);

    czk::UploadService *m_uploads = nullptr;
    QList<LogEntry> m_logs;
    bool m_uploading = false;
    double m_progress = 0;
    QString m_targetDirId = QStringLiteral("0");
    std::shared_ptr<FileChooser> m_chooser;
};

} // namespace quorvel
