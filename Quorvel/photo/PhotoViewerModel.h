#pragma once

#include "CoreZarnKit/support/AppLanguageBundle.h"

#include "CoreZarnKit/fileops/ImagePreviewInfo.h"
#include "CoreZarnKit/fileops/PhotoExifInfo.h"
#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "Quorvel/components/ImageDecoding.h"
#include "Quorvel/ui/PhotoPane.h"
#include "Quorvel/ui/ScreenServices.h"
#include "platform/async/CancelToken.h"
#include "platform/async/SharedTask.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <memory>
#include <optional>

namespace czk {
class DownloadService;
} // namespace czk

namespace quorvel {

// What the photo viewer uses beyond the screens' services: the download service that gives its
// picture fetches their headers and cookies. Every reference outlives the viewer.
struct PhotoViewerServices {
    ScreenServices screen;
    czk::DownloadService &downloads;
};

// The state behind one photo viewer window: the photos browsed and the one shown, its picture
// as it arrives (thumbnail, preview size, then the original), the view transform, slideshow,
// live photo, EXIF, and the caches that spare going back and forth another download or
// decode. Pictures are fetched without session headers from the image hosts; decoding runs on
// the thread pool and a load that a newer one superseded writes nothing. It follows the file
// pane it was opened from (new pages, star changes, deletes). Main thread.
class PhotoViewerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the photo viewer window")
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)
    Q_PROPERTY(QString currentName READ currentName NOTIFY indexChanged)
    Q_PROPERTY(QString currentId READ currentId NOTIFY indexChanged)
    Q_PROPERTY(bool isStarred READ isStarred NOTIFY positionChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    Q_PROPERTY(int imageSerial READ imageSerial NOTIFY imageChanged)
    Q_PROPERTY(bool isAnimated READ isAnimated NOTIFY imageChanged)
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY imageChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool isLoadingOriginal READ isLoadingOriginal NOTIFY loadingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
    Q_PROPERTY(double scale READ scale NOTIFY transformChanged)
    Q_PROPERTY(int rotation READ rotation NOTIFY transformChanged)
    Q_PROPERTY(QPointF offset READ offset NOTIFY transformChanged)
    // A Fitting.
    Q_PROPERTY(int viewMode READ viewModeRaw NOTIFY transformChanged)
    Q_PROPERTY(bool canPan READ canPan NOTIFY transformChanged)
    Q_PROPERTY(bool isSlideshow READ isSlideshow NOTIFY slideshowChanged)
    Q_PROPERTY(bool isLivePhoto READ isLivePhoto NOTIFY indexChanged)
    Q_PROPERTY(bool isPreparingLive READ isPreparingLive NOTIFY liveChanged)
    Q_PROPERTY(QUrl livePlayerURL READ livePlayerURL NOTIFY liveChanged)
    Q_PROPERTY(bool isPlayingLive READ isPlayingLive NOTIFY liveChanged)
    Q_PROPERTY(bool isSharedMode READ isSharedMode CONSTANT)
    // What the views show, from the state above.
    Q_PROPERTY(QString imageSource READ imageSource NOTIFY imageChanged)
    Q_PROPERTY(QByteArray animatedBytes READ animatedBytes NOTIFY imageChanged)
    Q_PROPERTY(int thumbSerial READ thumbSerial NOTIFY thumbnailsChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY positionChanged)
    Q_PROPERTY(bool hasPrevious READ hasPrevious NOTIFY positionChanged)
    Q_PROPERTY(bool hasNext READ hasNext NOTIFY positionChanged)
    Q_PROPERTY(QString zoomPercentText READ zoomPercentText NOTIFY transformChanged)
    Q_PROPERTY(QString hintText READ hintText NOTIFY transformChanged)
    Q_PROPERTY(QString modeText READ modeText NOTIFY transformChanged)
    Q_PROPERTY(QString liveHintText READ liveHintText NOTIFY liveChanged)
    Q_PROPERTY(QString infoPlace READ infoPlace NOTIFY infoChanged)
    Q_PROPERTY(QString infoTime READ infoTime NOTIFY infoChanged)
    Q_PROPERTY(QString infoSize READ infoSize NOTIFY infoChanged)
    Q_PROPERTY(bool showsExifBlock READ showsExifBlock NOTIFY infoChanged)
    Q_PROPERTY(QVariantList exifRows READ exifRows NOTIFY infoChanged)
    Q_PROPERTY(QVariantList folderLinks READ folderLinks NOTIFY infoChanged)
    Q_PROPERTY(double stripContentWidth READ stripContentWidth NOTIFY itemsChanged)
public:
    enum class ViewMode { fit = 0, original = 1 };
    // The view mode as the stage and toolbar compare it.
    enum Fitting { FitToScreen = 0, OriginalSize = 1 };
    Q_ENUM(Fitting)

    static constexpr int kImageCacheCap = 5;
    static constexpr qint64 kOriginalDataByteCap = 268'435'456;
    static constexpr int kThumbWindowCap = 400;
    static constexpr double kZoomStopTolerance = 0.001;
    static constexpr double kSlideshowStepSeconds = 3;
    static constexpr int kLoadMoreMargin = 30;
    static constexpr int kFetchTimeoutSeconds = 60;
    static inline const QList<int> kPreloadOffsets{1, 2, -1};
    static inline const QList<double> kZoomStops{0.1, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0, 2.25, 2.5, 2.75, 3.0};

    PhotoViewerModel(PhotoViewerServices services, PhotoPane *pane, QList<czk::FileItem> items, qsizetype index,
                     std::optional<QString> shareId, QObject *parent = nullptr);
    ~PhotoViewerModel() override;

    // The screens' services the viewer was given (its window shares through their hand-offs).
    const ScreenServices &screenServices() const { return m_services.screen; }

    // ---- state
    const QList<czk::FileItem> &items() const { return m_items; }
    int index() const { return int(m_index); }
    int count() const { return int(m_items.size()); }
    std::optional<czk::FileItem> currentItem() const;
    QString currentName() const;
    QString currentId() const;
    bool isStarred() const;
    const std::optional<DecodedImage> &image() const { return m_image; }
    bool hasImage() const { return m_image.has_value(); }
    int imageSerial() const { return m_imageSerial; }
    bool isAnimated() const { return m_image && m_image->frameCount > 1; }
    QSize imageSize() const { return m_image ? m_image->image.size() : QSize(); }
    bool isLoading() const { return m_isLoading; }
    bool isLoadingOriginal() const { return m_isLoadingOriginal; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // A message of ours is a key of the tables, one of the service's is shown as it came.
    QString errorMessageText() const
    {
        return m_errorMessage ? czk::AppLanguageBundle::localized(*m_errorMessage) : QString();
    }
    double scale() const { return m_scale; }
    int rotation() const { return m_rotation; }
    QPointF offset() const { return m_offset; }
    ViewMode viewMode() const { return m_viewMode; }
    int viewModeRaw() const { return int(m_viewMode); }
    bool canPan() const { return m_viewMode == ViewMode::original || m_scale > 1.0; }
    bool isSlideshow() const { return m_isSlideshow; }
    const std::optional<czk::PhotoExifInfo> &exifInfo() const { return m_exifInfo; }
    const QList<czk::PathNode> &pathNodes() const { return m_pathNodes; }
    const std::optional<QString> &shareId() const { return m_shareId; }
    bool isSharedMode() const { return m_shareId.has_value(); }

    // ---- what the views show
    // The name of this viewer's pictures at the image provider.
    const QString &viewerKey() const { return m_viewerKey; }
    QString imageSource() const;
    QByteArray animatedBytes() const { return isAnimated() ? m_image->animatedBytes : QByteArray(); }
    int thumbSerial() const { return m_thumbSerial; }
    Q_INVOKABLE QString thumbnailSource(int row) const;
    Q_INVOKABLE QString itemName(int row) const;
    QString positionText() const;
    bool hasPrevious() const { return m_index > 0; }
    bool hasNext() const { return m_index + 1 < m_items.size(); }
    QString zoomPercentText() const;
    QString hintText() const;
    QString modeText() const;
    QString liveHintText() const;
    QString infoPlace() const;
    QString infoTime() const;
    QString infoSize() const;
    bool showsExifBlock() const { return m_exifInfo && m_exifInfo->hasCameraInfo(); }
    QVariantList exifRows() const;
    QVariantList folderLinks() const;
    Q_INVOKABLE int stripSlots(double width) const;
    double stripContentWidth() const;

    // ---- loading (the shown photo, progressively)
    Q_INVOKABLE void loadCurrent();
    Q_INVOKABLE void resetTransform();

    // ---- caches and preloads
    bool hasCachedImage(const QString &id) const { return m_imageCache.contains(id); }
    const QStringList &imageCacheOrder() const { return m_imageCacheOrder; }
    const QStringList &originalDataOrder() const { return m_originalDataOrder; }
    qint64 originalDataBytes() const { return m_originalDataBytes; }
    QStringList preloadingIds() const { return m_preloadTokens.keys(); }
    void cacheImage(const DecodedImage &image, const QString &id);
    void storeOriginalData(const QByteArray &bytes, const QString &id);
    void setOriginalDataByteCapForTesting(qint64 cap) { m_originalDataByteCap = cap; }
    void preloadNeighbours();
    void cancelPreloads();

    // ---- thumbnails of the strip and the grid
    Q_INVOKABLE void requestThumbnail(int row);
    void requestThumbnail(const czk::FileItem &item);
    std::optional<QImage> thumbnail(const QString &id) const;
    int thumbnailCount() const { return int(m_thumbCache.size()); }
    void setThumbWindowCapForTesting(int cap) { m_thumbWindowCap = cap; }

    // ---- navigation, zoom and slideshow
    Q_INVOKABLE void select(int index);
    Q_INVOKABLE void showPrevious();
    Q_INVOKABLE void showNext();
    // Near the end of the photos, asks the pane for its next page (scroll mode only).
    Q_INVOKABLE void requestMoreIfNeeded(int position);
    Q_INVOKABLE void zoomIn();
    Q_INVOKABLE void zoomOut();
    Q_INVOKABLE void setScale(double scale);
    Q_INVOKABLE void setZoomPercent(int percent);
    Q_INVOKABLE void toggleViewMode();
    // Turns the picture a quarter clockwise (no wrap: four turns make 360).
    Q_INVOKABLE void rotateRight();
    Q_INVOKABLE void setOffset(QPointF offset);
    Q_INVOKABLE void startSlideshow();
    Q_INVOKABLE void stopSlideshow();

    // ---- live photos
    bool isLivePhoto() const;
    bool isPreparingLive() const { return m_isPreparingLive; }
    QUrl livePlayerURL() const { return m_livePlayerURL; }
    bool isPlayingLive() const { return !m_livePlayerURL.isEmpty(); }
    Q_INVOKABLE void playLive();
    Q_INVOKABLE void stopLive();
    // The player reached the end of the clip.
    Q_INVOKABLE void livePlaybackEnded() { stopLive(); }
    // Where live videos are written: a folder of this process that only its user can enter.
    static QString liveVideoFolder();
    // The video file of a photo, none for an id that is no plain file name.
    static std::optional<QString> liveVideoPath(const QString &fileId);

    // ---- operations
    Q_INVOKABLE void loadExif();
    Q_INVOKABLE void toggleStar();
    // Deletes the shown photo through the file pane; `onEmpty` runs when none is left. The
    // photo leaves the viewer only when the pane took the delete (none without a pane, or while
    // the pane still deletes something else). Whether it left.
    bool deleteCurrent(std::function<void()> onEmpty);
    Q_INVOKABLE void downloadCurrent();

    // Stops the work of the model and empties its caches; the window is closing.
    Q_INVOKABLE void teardown();

    // The picture at an address: status 200 to 299 decoded (on the thread pool); none for
    // anything else. No session headers.
    static QCoro::Task<std::optional<DecodedImage>> fetchImage(QUrl url, platform::CancelToken token = {});

signals:
    void indexChanged();
    void itemsChanged();
    void imageChanged();
    void loadingChanged();
    void errorMessageChanged();
    void transformChanged();
    void slideshowChanged();
    void exifChanged();
    void liveChanged();
    void thumbnailsChanged();
    void positionChanged();
    void infoChanged();

private:
    using BytesTask = platform::SharedTask<std::optional<QByteArray>>;

    void appendNewImageItems(const QList<czk::FileItem> &list);
    void setImage(std::optional<DecodedImage> image);
    void setLoading(bool loading, bool loadingOriginal);
    void setErrorMessage(std::optional<QString> message);
    void showIndex(qsizetype index);
    void touchImage(const QString &id);
    static void touch(const QString &id, QStringList &order);
    void trimThumbnails();
    void startLivePlayer(const QString &path);

    QCoro::Task<void> runLoad(czk::FileItem item, QString pickCode, quint64 generation, bool hasThumbnail,
                              platform::CancelToken token);
    QCoro::Task<void> runSharedLoad(czk::FileItem item, QString pickCode, quint64 generation, bool hasThumbnail,
                                    platform::CancelToken token);
    bool isStale(quint64 generation, const platform::CancelToken &token) const
    {
        return generation != m_loadGeneration || token.isCancelled();
    }
    // Decodes an original's bytes (if any came) and shows the picture; false when the load
    // went stale meanwhile.
    QCoro::Task<bool> showOriginal(std::optional<QByteArray> bytes, QString id, quint64 generation, platform::CancelToken token);
    // Ends a load that ran to its end.
    void finishLoad(quint64 generation, const platform::CancelToken &token);
    static QCoro::Task<std::optional<DecodedImage>> decodeBytes(QByteArray bytes);
    QCoro::Task<std::optional<DecodedImage>> preloadImage(czk::FileItem item, QString pickCode, platform::CancelToken token);
    QCoro::Task<std::optional<QByteArray>> originalData(QString id, QUrl url, platform::CancelToken token);
    QCoro::Task<std::optional<QByteArray>> shareOriginalData(QString id, QString pickCode, platform::CancelToken token);
    // The download of an original shared by everyone who wants it; stores what it got.
    QCoro::Task<std::optional<QByteArray>> awaitOriginal(QString id, std::function<QCoro::Task<std::optional<QByteArray>>()> fetch,
                                                         platform::CancelToken token);
    QCoro::Task<void> runLiveFetch(czk::FileItem item, QString pickCode);

    void publishThumbnail(const QString &id, const QImage &image);

    // The file pane while it lives, else none.
    PhotoPane *pane() const { return m_paneObject ? m_pane : nullptr; }

    PhotoViewerServices m_services;
    QString m_viewerKey;
    int m_thumbSerial = 0;
    PhotoPane *m_pane = nullptr;
    QPointer<QObject> m_paneObject;
    std::optional<QString> m_shareId;
    czk::FileService m_fileService;

    QList<czk::FileItem> m_items;
    qsizetype m_index = 0;
    std::optional<DecodedImage> m_image;
    int m_imageSerial = 0;
    bool m_isLoading = false;
    bool m_isLoadingOriginal = false;
    std::optional<QString> m_errorMessage;
    double m_scale = 1.0;
    int m_rotation = 0;
    QPointF m_offset;
    ViewMode m_viewMode = ViewMode::fit;
    bool m_isSlideshow = false;
    std::optional<czk::PhotoExifInfo> m_exifInfo;
    QList<czk::PathNode> m_pathNodes;

    QUrl m_livePlayerURL;
    bool m_isPreparingLive = false;
    bool m_liveWantsPlay = false;
    QHash<QString, QString> m_liveVideoCache;

    QHash<QString, czk::ImagePreviewInfo> m_infoCache;
    QHash<QString, czk::PhotoExifInfo> m_exifCache;
    platform::CancelToken m_loadToken;
    platform::CancelToken m_slideshowToken;
    // Cancelled by teardown: the original downloads.
    platform::CancelToken m_workToken;
    bool m_starInFlight = false;
    quint64 m_loadGeneration = 0;

    QHash<QString, DecodedImage> m_imageCache;
    QStringList m_imageCacheOrder;
    QHash<QString, platform::CancelToken> m_preloadTokens;
    QHash<QString, QByteArray> m_originalDataCache;
    QStringList m_originalDataOrder;
    qint64 m_originalDataBytes = 0;
    qint64 m_originalDataByteCap = kOriginalDataByteCap;
    QHash<QString, BytesTask> m_originalDataInFlight;

    QHash<QString, QImage> m_thumbCache;
    QStringList m_thumbOrder;
    QSet<QString> m_thumbTasks;
    int m_thumbWindowCap = kThumbWindowCap;
};

} // namespace quorvel
