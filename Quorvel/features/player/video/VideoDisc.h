#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/player/EngineState.h"
#include "platform/async/CancelToken.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

class VideoPlayerModel;

// Disc images: one is played as uploaded from its beginning in the engine's disc mode, an audio
// disc (told by the image's signature) is handed on, the folder's videos and images become the
// playlist, the engine's reading of the disc shows its own progress, and a failed image is
// reopened on a fresh address. Main thread.
class VideoDisc : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the video player's model")
    Q_PROPERTY(bool isDiscLoading READ isDiscLoading NOTIFY discLoadingChanged FINAL)
    Q_PROPERTY(int discElapsed READ discElapsed NOTIFY discLoadingChanged FINAL)
    Q_PROPERTY(double discProgress READ discProgress NOTIFY discLoadingChanged FINAL)
public:
    // A failing disc image is reopened this long times the attempt after the failure...
    static constexpr double kDiscRetryStep = 0.8;
    // ...at most twice, or once when the CDN refused it (403).
    static constexpr int kDiscRetries = 2;
    static constexpr int kDiscForbiddenRetries = 1;
    // A disc image's siblings are listed up to this many.
    static constexpr qint64 kDiscPlaylistLimit = 500;

    explicit VideoDisc(VideoPlayerModel &player);
    // Ends the loading timer (the model's teardown).
    void close() { m_discTimerToken.cancel(); }

    // Opens the image (VideoPlayerModel::openDisc); the model has services.
    void open(const czk::FileItem &item);
    // Leaves disc mode for an open of another kind.
    void leave();
    bool isDiscMode() const { return m_isDiscMode; }
    // While the engine opens a disc: seconds since the open began and a bar that passes one
    // half after 45 s and never reaches the end by itself.
    bool isDiscLoading() const { return m_isDiscLoading; }
    int discElapsed() const { return m_discElapsed; }
    double discProgress() const { return m_discProgress; }
    void stopDiscTimer();
    // A failed disc stream (the engine's failed state) is reopened on a fresh address while
    // retries are left; true when it took the failure over.
    bool recoverFailure(const czk::EngineState &failure, qint64 generation);
    // The CDN cookies of the disc's latest address.
    void setCdnCookies(QMap<QString, QString> cookies) { m_discCdnCookies = std::move(cookies); }

signals:
    void discLoadingChanged();

private:
    static QCoro::Task<void> runDiscOpen(QPointer<VideoDisc> self, qint64 generation, platform::CancelToken token,
                                         czk::FileItem item);
    static QCoro::Task<void> loadDiscPlaylist(QPointer<VideoDisc> self, qint64 generation, czk::FileItem item);
    void retryDiscOpen(int attempt, const czk::EngineState &failure, qint64 generation);
    // Hands a disc's direct address to the engine in disc mode, from its beginning.
    void loadDisc(const QUrl &url, qint64 generation);
    void startDiscTimer();

    VideoPlayerModel &m_player;
    bool m_isDiscMode = false;
    bool m_isDiscLoading = false;
    int m_discElapsed = 0;
    double m_discProgress = 0;
    platform::CancelToken m_discTimerToken;
    int m_discRetries = 0;
    QMap<QString, QString> m_discCdnCookies;
};

} // namespace quorvel
