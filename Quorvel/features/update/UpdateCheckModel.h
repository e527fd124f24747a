#pragma once

#include "CoreZarnKit/update/UpdateDownloader.h"
#include "CoreZarnKit/update/UpdateService.h"
#include "Quorvel/foundation/ui/UiText.h"
#include "platform/async/CancelToken.h"
#include "platform/defaults/Preference.h"

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

#include <functional>
#include <optional>

namespace platform {
class UserDefaults;
}

namespace quorvel {

// The update window's model: one version check, then on request the offered package's
// download with progress, its signature check and its hand-over to the desktop's installer.
// Failures end as finished user texts. Made for each presentation of the window; main thread.
//
// A downloaded package is opened only when its detached signature (the address with ".sig")
// verifies against the key update packages are signed with; otherwise it is deleted. A verified
// package is marked with the address it came from (user.xdg.origin.url) and handed to the
// desktop, which asks for administrator rights to install it; this program never runs or
// unpacks it.
class UpdateCheckModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the window that shows it")
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged FINAL)
    Q_PROPERTY(QString failureText READ failureText NOTIFY phaseChanged FINAL)
    Q_PROPERTY(QString latestVersion READ latestVersion NOTIFY phaseChanged FINAL)
    Q_PROPERTY(QString notes READ notes NOTIFY phaseChanged FINAL)
    Q_PROPERTY(bool urgent READ urgent NOTIFY phaseChanged FINAL)
    Q_PROPERTY(bool canDownload READ canDownload NOTIFY phaseChanged FINAL)
    Q_PROPERTY(QString currentVersion READ currentVersion CONSTANT FINAL)
    Q_PROPERTY(DownloadState downloadState READ downloadState NOTIFY downloadChanged FINAL)
    Q_PROPERTY(double downloadFraction READ downloadFraction NOTIFY downloadChanged FINAL)
    Q_PROPERTY(int downloadPercent READ downloadPercent NOTIFY downloadChanged FINAL)
    Q_PROPERTY(QString downloadFailureText READ downloadFailureText NOTIFY downloadChanged FINAL)
    Q_PROPERTY(bool packageRejected READ packageRejected NOTIFY downloadChanged FINAL)
    // The states one by one, for the window.
    Q_PROPERTY(bool checking READ isChecking NOTIFY phaseChanged FINAL)
    Q_PROPERTY(bool upToDate READ isUpToDate NOTIFY phaseChanged FINAL)
    Q_PROPERTY(bool available READ isAvailable NOTIFY phaseChanged FINAL)
    Q_PROPERTY(bool checkFailed READ isCheckFailed NOTIFY phaseChanged FINAL)
    Q_PROPERTY(bool downloadIdle READ isDownloadIdle NOTIFY downloadChanged FINAL)
    Q_PROPERTY(bool downloading READ isDownloading NOTIFY downloadChanged FINAL)
    Q_PROPERTY(bool downloadDone READ isDownloadDone NOTIFY downloadChanged FINAL)
    Q_PROPERTY(bool downloadFailed READ isDownloadFailed NOTIFY downloadChanged FINAL)

public:
    enum class Phase { checking, upToDate, available, failed };
    Q_ENUM(Phase)
    enum class DownloadState { idle, downloading, done, failed };
    Q_ENUM(DownloadState)

    struct Dependencies {
        czk::UpdateChecking *checker = nullptr;
        // The running version as shown ("-" when empty).
        QString currentVersion;
        // Where packages are saved (UpdateDownloader::defaultDirectory() when empty).
        QString downloadFolder;
        // The key packages must be signed with (UpdatePackageSignature::trustedKey() when not set).
        std::optional<QByteArray> trustedKey;
        // Hands a verified package to the desktop (Workspace::open).
        std::function<void(const QString &)> openPackage;
        // Where the skipped version is kept.
        platform::UserDefaults *defaults = nullptr;
    };

    static inline const platform::Preference<QString> kSkippedVersion{QStringLiteral("skippedUpdateVersion")};

    explicit UpdateCheckModel(Dependencies dependencies, QObject *parent = nullptr);
    ~UpdateCheckModel() override;

    Phase phase() const { return m_phase; }
    QString failureText() const { return m_failureText.text(); }
    const std::optional<czk::UpdateInfo> &info() const { return m_info; }
    QString latestVersion() const { return m_info ? m_info->latestString : QString(); }
    QString notes() const { return m_info ? m_info->notes : QString(); }
    bool urgent() const { return m_info && m_info->urgency == czk::UpdateUrgency::force; }
    bool canDownload() const { return m_info && m_info->downloadURL; }
    QString currentVersion() const { return m_currentVersion; }
    DownloadState downloadState() const { return m_downloadState; }
    double downloadFraction() const { return m_fraction; }
    int downloadPercent() const { return percentOf(m_fraction); }
    // A fraction in whole per cent, halves away from zero (0.125 → 13).
    static int percentOf(double fraction);
    QString downloadFailureText() const { return m_downloadFailure.text(); }
    const QString &downloadedPath() const { return m_downloadedPath; }
    bool packageRejected() const { return m_packageRejected; }
    bool isChecking() const { return m_phase == Phase::checking; }
    bool isUpToDate() const { return m_phase == Phase::upToDate; }
    bool isAvailable() const { return m_phase == Phase::available; }
    bool isCheckFailed() const { return m_phase == Phase::failed; }
    bool isDownloadIdle() const { return m_downloadState == DownloadState::idle; }
    bool isDownloading() const { return m_downloadState == DownloadState::downloading; }
    bool isDownloadDone() const { return m_downloadState == DownloadState::done; }
    bool isDownloadFailed() const { return m_downloadState == DownloadState::failed; }

    // A new check: checking, then upToDate, available or failed. Never throws.
    Q_INVOKABLE void check();
    // Downloads the shown version's package (nothing while one runs or without an address).
    Q_INVOKABLE void startDownload();
    // Stops a running download; the download state goes back to idle at once.
    Q_INVOKABLE void cancelDownload();
    // Remembers the shown version as skipped (the main window's own check passes it over).
    Q_INVOKABLE void skipShownVersion();

    // The skipped version, compared as text.
    static void skip(platform::UserDefaults &defaults, const QString &version);
    static bool isSkipped(platform::UserDefaults &defaults, const QString &version);

signals:
    void phaseChanged();
    void downloadChanged();

private:
    QCoro::Task<void> runCheck();
    QCoro::Task<void> runDownload(QUrl url, platform::CancelToken token);
    QCoro::Task<void> openVerified(QString path, QUrl url, platform::CancelToken token);
    void setPhase(Phase phase, std::optional<czk::UpdateInfo> info = std::nullopt, UiText failure = {});
    void setDownload(DownloadState state, double fraction = 0, UiText failure = {});
    void handleProgress(double fraction);

    Dependencies m_deps;
    QString m_currentVersion;
    czk::UpdateDownloader m_downloader;
    Phase m_phase = Phase::checking;
    std::optional<czk::UpdateInfo> m_info;
    UiText m_failureText; // looked up when read: it follows a change of language
    DownloadState m_downloadState = DownloadState::idle;
    double m_fraction = 0;
    UiText m_downloadFailure;
    QString m_downloadedPath;
    bool m_packageRejected = false;
    qint64 m_checkGeneration = 0;
    platform::CancelToken m_download;
    // Cancelled when the model goes: a check still running then changes nothing.
    platform::CancelToken m_lifetime;
};

} // namespace quorvel
