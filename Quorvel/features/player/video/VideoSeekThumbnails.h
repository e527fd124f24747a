#pragma once

#include "CoreZarnKit/seekthumbnail/SeekThumbnailProvider.h"
#include "Quorvel/features/player/video/VideoOpenRules.h"
#include "platform/async/CancelToken.h"

#include <QImage>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <utility>

namespace quorvel {

class VideoPlayerModel;
template <typename T>
class BlockingFetchBroker;

// The pictures above the progress bar: the provider of a load (over the transcoded stream,
// else over the file as uploaded through a download address of its own), made 3 s after the
// load once the duration is known or at the first hover; the address fetched on the main
// thread for the provider's queue; the pictures it delivers; and its reset. Main thread,
// except where said.
class VideoSeekThumbnails : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the video player's model")
    Q_PROPERTY(int seekThumbnailBucket READ seekThumbnailBucket NOTIFY seekThumbnailChanged FINAL)
public:
    explicit VideoSeekThumbnails(VideoPlayerModel &player);

    // Where the seek thumbnails of the current load come from: the transcoded stream with its
    // request headers (none for Dolby Vision, whose stream pictures are not shown as such),
    // and the pick code whose file as uploaded can serve them. Neither in share mode; both
    // dropped by every load and the stop.
    struct SeekThumbnailHLSSource {
        QUrl master;
        RequestHeaders headers;
        bool operator==(const SeekThumbnailHLSSource &) const = default;
    };
    const std::optional<SeekThumbnailHLSSource> &seekThumbnailHLSSource() const { return m_hlsSource; }
    const std::optional<QString> &seekThumbnailPickCode() const { return m_pickCode; }
    // The sources of the model's new load: the transcoded stream of its play information (not
    // for a disc image or Dolby Vision) and its pick code; none in share mode.
    void beginLoad(qint64 generation);
    // A load's sources; with either, the warm-up starts.
    void beginLoad(std::optional<SeekThumbnailHLSSource> hls, std::optional<QString> pickCode, qint64 generation);
    // Nothing is decoded before this long after a load (unless the bar is hovered), and only
    // once the duration is known: it is looked for every half second, 60 times.
    static constexpr double kSeekThumbnailWarmUpDelay = 3;
    static constexpr double kSeekThumbnailWarmUpStep = 0.5;
    static constexpr int kSeekThumbnailWarmUpChecks = 60;
    // The picture above the progress bar: the latest one the provider delivered.
    struct SeekThumbnail {
        qint64 bucket = 0;
        QImage image;
    };
    const std::optional<SeekThumbnail> &seekThumbnail() const { return m_thumbnail; }
    int seekThumbnailBucket() const { return m_thumbnail ? int(m_thumbnail->bucket) : -1; }
    // The provider of the current load, made at most once per load; it stays, disabled or not,
    // until the next load or the stop.
    const std::shared_ptr<czk::SeekThumbnailProvider> &seekThumbnailProvider() const { return m_provider; }
    // The preview's picture for a moment: the provider's own of its bucket, else the one shown
    // when it is of that bucket, else the provider's nearest within this many buckets.
    static constexpr qint64 kSeekPreviewNearestBuckets = 8;
    QImage seekPreviewImage(double time) const;
    // The preview has room for a picture: one is there, or a source of them is known.
    bool seekPreviewHasSource() const { return m_pickCode || m_hlsSource; }
    // The progress bar's hover at `seconds`: asks the provider, or keeps the time for the
    // provider this makes.
    Q_INVOKABLE void hoverSeekThumbnail(double seconds);
    // Makes the provider of the current load from its sources, when none exists yet.
    void prepareSeekThumbnails();
    // The provider's callbacks on its own queue: a download address of the file as uploaded,
    // fetched on the main thread while they wait. None on the main thread, in share mode, for
    // a pick code the load no longer serves, and once the model stops or loads another stream.
    std::optional<czk::SeekThumbnailProvider::OriginAddress> originThumbnailSourceBlocking(const QString &pickCode);
    std::optional<czk::SeekThumbnailProvider::OriginAddress> refreshThumbnailURL();
    // A download address of the file as uploaded, of its own (not the playing stream's), with
    // its request headers; none when the service gives none.
    static QCoro::Task<std::optional<czk::SeekThumbnailProvider::OriginAddress>>
    fetchOriginThumbnailSource(QPointer<VideoSeekThumbnails> self, QString pickCode);
    // Drops the provider, its sources and its picture (every load and the stop).
    void reset();
    // Lets go of the waiting queue and the provider for good (the model's end).
    void close();

signals:
    void seekThumbnailChanged();

private:
    using OriginBroker = BlockingFetchBroker<czk::SeekThumbnailProvider::OriginAddress>;
    void warmUp(qint64 generation);
    static QCoro::Task<void> fetchThumbnailSourceTask(QPointer<VideoSeekThumbnails> self, QString pickCode, qint64 generation);
    std::optional<czk::SeekThumbnailProvider::LocalOriginSource> localOriginSource();
    // The block map's path of the playing session's stream cache without ".map"; none without.
    std::optional<QString> streamCachePath() const;
    void installSeekThumbnailProvider(std::shared_ptr<czk::SeekThumbnailProvider> provider, bool hls);
    void setSeekThumbnail(std::optional<SeekThumbnail> thumbnail);
    static std::optional<czk::SeekThumbnailProvider::OriginAddress>
    requestOriginSource(const std::weak_ptr<OriginBroker> &broker, QPointer<VideoSeekThumbnails> self,
                        std::optional<QString> pickCode);

    VideoPlayerModel &m_player;
    std::optional<SeekThumbnailHLSSource> m_hlsSource;
    std::optional<QString> m_pickCode;
    std::shared_ptr<czk::SeekThumbnailProvider> m_provider;
    bool m_preparing = false;
    std::optional<double> m_pendingSeconds;
    std::optional<SeekThumbnail> m_thumbnail;
    platform::CancelToken m_token;
    std::shared_ptr<OriginBroker> m_sources;
};

} // namespace quorvel
