#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/FileSort.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quorvel {

class AppEnvironment;

// How the player goes on after an item: the raw values are the case names, stored as the
// user default "player.playMode".
enum class PlayMode { listSequential, singleLoop, listLoop, singleOnce };

// The video player's model, as far as the quit sequence and the file lists need it: the one
// that is open, its report of the play position to the play-history service, what the file
// list sets before opening, and what it was asked to open. Playing comes with the player's own
// screens; tests stand in for the report by overriding reportPlayHistory. Main thread.
class VideoPlayerModel : public QObject {
    Q_OBJECT
public:
    static inline const QString kPlayModeKey = QStringLiteral("player.playMode");

    // What openVideo was asked.
    struct VideoOpen {
        QString pickCode;
        QString name;
        qint64 startSeconds = 0;
        bool fromShare = false;
        bool operator==(const VideoOpen &) const = default;
    };

    // The open model, or none. Set when a model is made; cleared when it goes, unless another
    // one has taken its place meanwhile.
    static VideoPlayerModel *current();
    // A raw value that names no mode is listSequential.
    static PlayMode playMode(const QString &raw);

    explicit VideoPlayerModel(QObject *parent = nullptr);
    VideoPlayerModel(AppEnvironment *env, PlayMode mode, QObject *parent = nullptr);
    ~VideoPlayerModel() override;

    // Reports the current play position; failures are logged here and not passed on. Nothing
    // is reported before anything played.
    virtual QCoro::Task<void> reportPlayHistory();
    // Ends playback (the close of the coordinator).
    virtual void stop() { m_stopped = true; }

    AppEnvironment *env() const;
    PlayMode mode() const { return m_mode; }
    bool stopped() const { return m_stopped; }

    // Set by the file list before opening.
    QString currentFileId;
    bool isStarred = false;
    std::optional<czk::FileItem> currentItem;
    std::optional<QList<czk::FileItem>> presetPlaylist;
    std::function<QList<czk::FileItem>()> playlistProvider;
    czk::FileSort listSort;
    QString listCid;

    void openVideo(const QString &pickCode, const QString &name, qint64 startSeconds, bool fromShare);
    // A disc image; the list's sort orders the disc's siblings.
    void openDisc(const czk::FileItem &item, const czk::FileSort &sort);
    const std::optional<VideoOpen> &openedVideo() const { return m_openedVideo; }
    const std::optional<czk::FileItem> &openedDisc() const { return m_openedDisc; }

private:
    QPointer<AppEnvironment> m_env;
    PlayMode m_mode = PlayMode::listSequential;
    bool m_stopped = false;
    std::optional<VideoOpen> m_openedVideo;
    std::optional<czk::FileItem> m_openedDisc;
};

} // namespace quorvel
