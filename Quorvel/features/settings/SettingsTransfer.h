#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

namespace platform {
class UserDefaults;
} // namespace platform

namespace quorvel {

class SettingsHost;

// The Transfer page: the engines' preferences (concurrency, speed caps, the integrity check),
// the floating ball, the download folder, the upload filter and the shutdown switches. Each
// value is read from the user defaults and written as its control changes; the running engines
// and the ball take it at once. Main thread.
class SettingsTransfer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of the settings screen")
    Q_PROPERTY(QString floatingUploadBallMode READ floatingUploadBallMode WRITE setFloatingUploadBallMode NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(QString downloadDirectory READ downloadDirectory NOTIFY downloadDirectoryChanged FINAL)
    Q_PROPERTY(bool hasChosenDownloadDirectory READ hasChosenDownloadDirectory NOTIFY downloadDirectoryChanged FINAL)
    Q_PROPERTY(bool askDownloadPath READ askDownloadPath WRITE setAskDownloadPath NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(int maxDownload READ maxDownload WRITE setMaxDownload NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(bool speedLimited READ speedLimited WRITE setSpeedLimited NOTIFY preferencesChanged FINAL)
    // Shown clamped into 1…200.
    Q_PROPERTY(int speedCapMB READ speedCapMB WRITE setSpeedCapMB NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(bool autoOpenAfterDownload READ autoOpenAfterDownload WRITE setAutoOpenAfterDownload NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(bool downloadIntegrityCheckEnabled READ downloadIntegrityCheckEnabled WRITE setDownloadIntegrityCheckEnabled NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(int maxUpload READ maxUpload WRITE setMaxUpload NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(QString uploadFilter READ uploadFilter WRITE setUploadFilter NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(bool uploadSpeedLimited READ uploadSpeedLimited WRITE setUploadSpeedLimited NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(int uploadSpeedCapMB READ uploadSpeedCapMB WRITE setUploadSpeedCapMB NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(bool resumeUnfinishedTransfersOnLaunch READ resumeUnfinishedTransfersOnLaunch WRITE setResumeUnfinishedTransfersOnLaunch NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(bool shutdownOnce READ shutdownOnce NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(bool shutdownAlways READ shutdownAlways NOTIFY preferencesChanged FINAL)
public:
    explicit SettingsTransfer(SettingsHost &host, QObject *parent = nullptr);

    QString floatingUploadBallMode() const;
    void setFloatingUploadBallMode(const QString &raw);
    QString downloadDirectory() const;
    bool hasChosenDownloadDirectory() const;
    // "更改": a folder chooser; a cancelled one changes nothing.
    Q_INVOKABLE void chooseDownloadDirectory();
    Q_INVOKABLE void resetDownloadDirectory();
    bool askDownloadPath() const;
    void setAskDownloadPath(bool on);
    int maxDownload() const;
    void setMaxDownload(int count);
    bool speedLimited() const;
    void setSpeedLimited(bool on);
    int speedCapMB() const;
    void setSpeedCapMB(int cap);
    bool autoOpenAfterDownload() const;
    void setAutoOpenAfterDownload(bool on);
    bool downloadIntegrityCheckEnabled() const;
    void setDownloadIntegrityCheckEnabled(bool on);
    int maxUpload() const;
    void setMaxUpload(int count);
    // The stored text (the default text while none is stored).
    QString uploadFilter() const;
    void setUploadFilter(const QString &text);
    // "编辑": the filter editor sheet.
    Q_INVOKABLE void editUploadFilter();
    bool uploadSpeedLimited() const;
    void setUploadSpeedLimited(bool on);
    int uploadSpeedCapMB() const;
    void setUploadSpeedCapMB(int cap);
    bool resumeUnfinishedTransfersOnLaunch() const;
    void setResumeUnfinishedTransfersOnLaunch(bool on);
    bool shutdownOnce() const;
    bool shutdownAlways() const;
    // A shutdown switch: turning one on asks the system first (a refusal shows "无法自动关机"
    // and changes nothing) and turns the other off; then the scheduler looks again.
    Q_INVOKABLE void setShutdownSwitch(bool always, bool on);
    // Pushes the stored transfer preferences into the engines and the ball.
    void applyTransferPreferences();
    void applySpeedLimits();
    // The cap as the field takes it: into 1…200.
    static int clampSpeedCap(qint64 cap);

signals:
    void preferencesChanged();
    void downloadDirectoryChanged();

private:
    platform::UserDefaults &defaults() const;
    QCoro::Task<void> runDownloadChooser();
    QCoro::Task<void> runFilterEditor();

    SettingsHost &m_host;
};

} // namespace quorvel
