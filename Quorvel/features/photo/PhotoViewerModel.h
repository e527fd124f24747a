#pragma once

#include "CoreZarnKit/support/AppLanguageBundle.h"

#include "CoreZarnKit/fileops/PhotoExifInfo.h"
#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/foundation/components/FilesToast.h"
#include "Quorvel/foundation/components/ImageDecoding.h"
#include "Quorvel/features/photo/PhotoFileActions.h"
#include "Quorvel/features/photo/PhotoInfo.h"
#include "Quorvel/features/photo/PhotoLivePhoto.h"
#include "Quorvel/features/photo/PhotoPictureCache.h"
#include "Quorvel/features/photo/PhotoPictureList.h"
#include "Quorvel/features/photo/PhotoPictureLoad.h"
#include "Quorvel/features/photo/PhotoSlideshow.h"
#include "Quorvel/features/photo/PhotoThumbnails.h"
#include "Quorvel/features/photo/PhotoTransform.h"
#include "Quorvel/foundation/ui/PhotoPane.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "platform/async/CancelToken.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPointF>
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

// The state behind one photo viewer window, published to its views. It loads the shown photo's
// picture as it arrives (thumbnail, preview size, then the original) and moves between photos;
// its parts own the rest: the photos and the one shown (PhotoPictureList), the view transform
// (PhotoTransform), the slideshow, the live photo, the information card (PhotoInfo), the caches
// and thumbnails, and the file actions. Pictures are fetched without session headers from the
// image hosts; decoding runs on the thread pool and a load that a newer one superseded writes
// nothing. It follows the file pane it was opened from (new pages, star changes, deletes).
// Main thread.
class PhotoViewerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the photo viewer window")
    // The view transform and the information card, each a part of its own.
    Q_PROPERTY(quorvel::PhotoTransform *transform READ transform CONSTANT FINAL)
    Q_PROPERTY(quorvel::PhotoInfo *info READ info CONSTANT FINAL)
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
    // A passing notice over the photo (a download refused), in the language of the moment.
    Q_PROPERTY(QString toast READ toastText NOTIFY toastChanged)
    Q_PROPERTY(bool toastIsError READ toastIsError NOTIFY toastChanged)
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
    Q_PROPERTY(QString liveHintText READ liveHintText NOTIFY liveChanged)
    Q_PROPERTY(double stripContentWidth READ stripContentWidth NOTIFY itemsChanged)
public:
    // The view mode as the stage and toolbar compare it.
    enum Fitting { FitToScreen = 0, OriginalSize = 1 };
    Q_ENUM(Fitting)
    using ViewMode = PhotoTransform::ViewMode;

    static constexpr int kLoadMoreMargin = 30;

    PhotoViewerModel(PhotoViewerServices services, PhotoPane *pane, QList<czk::FileItem> items, qsizetype index,
                     std::optional<QString> shareId, QObject *parent = nullptr);
    ~PhotoViewerModel() override;

    // The screens' services the viewer was given (its window shares through their hand-offs).
    const ScreenServices &screenServices() const { return m_services.screen; }

    // ---- parts
    PhotoTransform *transform() const { return m_transform.get(); }
    PhotoInfo *info() const { return m_info.get(); }
    PhotoPictureList &pictures() { return m_pictures; }
    const PhotoPictureList &pictures() const { return m_pictures; }
    PhotoPictureCache &cache() { return m_cache; }
    const PhotoThumbnails &thumbnails() const { return m_thumbnails; }
    // The file pane while it lives, else none.
    PhotoPane *pane() const { return m_paneObject ? m_pane : nullptr; }
    // Cancelled by teardown: the original downloads and the live photo's fetch.
    const platform::CancelToken &workToken() const { return m_workToken; }
    // Shows a failure: a text of the tables, or the service's message as it came.
    void showFailure(UiText message) { m_load.setErrorMessage(std::move(message)); }
    // Shows a notice that leaves by itself (ToastMessage's durations), over the photo.
    void showToast(UiText text, bool isError) { m_toast->show(std::move(text), isError); }
    QString toastText() const { return m_toast->current() ? m_toast->current()->text() : QString(); }
    bool toastIsError() const { return m_toast->current() && m_toast->current()->isError; }

    // ---- state
    const QList<czk::FileItem> &items() const { return m_pictures.items(); }
    int index() const { return int(m_pictures.index()); }
    int count() const { return int(m_pictures.count()); }
    std::optional<czk::FileItem> currentItem() const { return m_pictures.currentFile(); }
    QString currentName() const;
    QString currentId() const { return m_pictures.currentId(); }
    bool isStarred() const;
    const std::optional<DecodedImage> &image() const { return m_load.image(); }
    bool hasImage() const { return image().has_value(); }
    int imageSerial() const { return m_load.imageSerial(); }
    bool isAnimated() const { return image() && image()->frameCount > 1; }
    QSize imageSize() const { return image() ? image()->image.size() : QSize(); }
    bool isLoading() const { return m_load.isLoading(); }
    bool isLoadingOriginal() const { return m_load.isLoadingOriginal(); }
    // A message of ours in the language of the moment, one of the service's as it came.
    std::optional<QString> errorMessage() const { return m_load.errorMessage(); }
    QString errorMessageText() const { return errorMessage().value_or(QString()); }
    double scale() const { return m_transform->scale(); }
    int rotation() const { return m_transform->rotation(); }
    QPointF offset() const { return m_transform->offset(); }
    ViewMode viewMode() const { return m_transform->viewMode(); }
    bool canPan() const { return m_transform->canPan(); }
    bool isSlideshow() const { return m_slideshow.isRunning(); }
    const std::optional<czk::PhotoExifInfo> &exifInfo() const { return m_info->exifInfo(); }
    const QList<czk::PathNode> &pathNodes() const { return m_info->pathNodes(); }
    const std::optional<QString> &shareId() const { return m_shareId; }
    bool isSharedMode() const { return m_shareId.has_value(); }

    // ---- what the views show
    // The name of this viewer's pictures at the image provider.
    const QString &viewerKey() const { return m_viewerKey; }
    QString imageSource() const { return m_load.imageSource(); }
    QByteArray animatedBytes() const { return isAnimated() ? image()->animatedBytes : QByteArray(); }
    int thumbSerial() const { return m_thumbnails.serial(); }
    Q_INVOKABLE QString thumbnailSource(int row) const;
    Q_INVOKABLE QString itemName(int row) const;
    QString positionText() const;
    bool hasPrevious() const { return m_pictures.hasPrevious(); }
    bool hasNext() const { return m_pictures.hasNext(); }
    QString liveHintText() const { return m_live.hintText(); }
    bool showsExifBlock() const { return m_info->showsExifBlock(); }
    Q_INVOKABLE int stripSlots(double width) const;
    double stripContentWidth() const;

    // ---- loading (the shown photo, progressively)
    Q_INVOKABLE void loadCurrent();
    Q_INVOKABLE void resetTransform() { m_transform->reset(); }

    // ---- caches and preloads
    bool hasCachedImage(const QString &id) const { return m_cache.hasImage(id); }
    const QStringList &imageCacheOrder() const { return m_cache.imageOrder(); }
    const QStringList &originalDataOrder() const { return m_cache.originalDataOrder(); }
    qint64 originalDataBytes() const { return m_cache.originalDataBytes(); }
    QStringList preloadingIds() const { return m_load.preloadingIds(); }
    void cacheImage(const DecodedImage &image, const QString &id) { m_cache.cacheImage(image, id); }
    void storeOriginalData(const QByteArray &bytes, const QString &id) { m_cache.storeOriginalData(bytes, id); }
    void setOriginalDataByteCapForTesting(qint64 cap) { m_cache.setOriginalDataByteCap(cap); }
    void preloadNeighbours() { m_load.preloadNeighbours(); }
    void cancelPreloads() { m_load.cancelPreloads(); }

    // ---- thumbnails of the strip and the grid
    Q_INVOKABLE void requestThumbnail(int row);
    void requestThumbnail(const czk::FileItem &item) { m_thumbnails.request(item); }
    std::optional<QImage> thumbnail(const QString &id) const { return m_thumbnails.thumbnail(id); }
    int thumbnailCount() const { return m_thumbnails.count(); }
    void setThumbWindowCapForTesting(int cap) { m_thumbnails.setWindowCap(cap); }

    // ---- navigation, zoom and slideshow
    Q_INVOKABLE void select(int index);
    Q_INVOKABLE void showPrevious();
    Q_INVOKABLE void showNext();
    // Near the end of the photos, asks the pane for its next page (scroll mode only).
    Q_INVOKABLE void requestMoreIfNeeded(int position);
    Q_INVOKABLE void zoomIn() { m_transform->zoomIn(); }
    Q_INVOKABLE void zoomOut() { m_transform->zoomOut(); }
    Q_INVOKABLE void setScale(double scale) { m_transform->setScale(scale); }
    Q_INVOKABLE void setZoomPercent(int percent) { m_transform->setZoomPercent(percent); }
    Q_INVOKABLE void toggleViewMode() { m_transform->toggleViewMode(); }
    // Turns the picture a quarter clockwise (no wrap: four turns make 360).
    Q_INVOKABLE void rotateRight() { m_transform->rotateRight(); }
    Q_INVOKABLE void setOffset(QPointF offset) { m_transform->setOffset(offset); }
    Q_INVOKABLE void startSlideshow() { m_slideshow.start(); }
    Q_INVOKABLE void stopSlideshow() { m_slideshow.stop(); }

    // ---- live photos
    bool isLivePhoto() const;
    bool isPreparingLive() const { return m_live.isPreparing(); }
    QUrl livePlayerURL() const { return m_live.playerURL(); }
    bool isPlayingLive() const { return m_live.isPlaying(); }
    Q_INVOKABLE void playLive() { m_live.play(); }
    Q_INVOKABLE void stopLive() { m_live.stop(); }
    // The player reached the end of the clip.
    Q_INVOKABLE void livePlaybackEnded() { stopLive(); }
    // Where live videos are written: a folder of this process that only its user can enter.
    static QString liveVideoFolder() { return PhotoLivePhoto::videoFolder(); }
    // The video file of a photo, none for an id that is no plain file name.
    static std::optional<QString> liveVideoPath(const QString &fileId) { return PhotoLivePhoto::videoPath(fileId); }

    // ---- operations
    Q_INVOKABLE void loadExif() { m_info->load(); }
    Q_INVOKABLE void toggleStar() { m_actions.toggleStar(); }
    // Deletes the shown photo through the file pane; `onEmpty` runs when none is left. The
    // photo leaves the viewer only when the pane took the delete (none without a pane, or while
    // the pane still deletes something else). Whether it left.
    bool deleteCurrent(std::function<void()> onEmpty) { return m_actions.deleteCurrent(std::move(onEmpty)); }
    Q_INVOKABLE void downloadCurrent() { m_actions.downloadCurrent(); }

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
    void toastChanged();
    void transformChanged();
    void slideshowChanged();
    void exifChanged();
    void liveChanged();
    void thumbnailsChanged();
    void positionChanged();
    void infoChanged();

private:
    void appendNewImageItems(const QList<czk::FileItem> &list);
    void showIndex(qsizetype index);
    // The slideshow's step: the next photo, the first after the last.
    void advanceSlideshow();

    PhotoViewerServices m_services;
    QString m_viewerKey;
    PhotoPane *m_pane = nullptr;
    QPointer<QObject> m_paneObject;
    std::optional<QString> m_shareId;

    // Cancelled by teardown: the original downloads.
    platform::CancelToken m_workToken;

    PhotoPictureList m_pictures;
    std::unique_ptr<PhotoTransform> m_transform = std::make_unique<PhotoTransform>(*this);
    PhotoSlideshow m_slideshow;
    PhotoLivePhoto m_live{*this, m_services};
    std::unique_ptr<PhotoInfo> m_info = std::make_unique<PhotoInfo>(*this, m_services.screen.api);
    PhotoPictureCache m_cache{*this};
    PhotoThumbnails m_thumbnails{*this, m_viewerKey};
    PhotoFileActions m_actions{*this, m_services};
    FilesToast *m_toast = new FilesToast([clock = m_services.screen.clock] { return clock; }, m_workToken, this);
    PhotoPictureLoad m_load{*this, m_services};
};

} // namespace quorvel
