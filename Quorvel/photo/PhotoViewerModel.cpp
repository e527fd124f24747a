/*
 * Drives the photo viewer: it tracks the current picture, loads it in rising quality and publishes
 * the result to the views through an image provider and change signals. A move goes through
 * showIndex() to loadCurrent(), which starts runLoad() or, for a share, runSharedLoad(); both end
 * in finishLoad(), which preloads the neighbours. A load carries a generation and a cancel token,
 * checked after its waits so that a superseded one cannot touch the new photo's state. Downloads
 * of originals run under the longer-lived m_workToken instead, and their bytes go through m_cache.
 */
#include "Quorvel/photo/PhotoViewerModel.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/preview/PreviewKind.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/components/filelist/FileListPreferences.h"
#include "Quorvel/photo/PhotoFetch.h"
#include "Quorvel/photo/PhotoViewerImageProvider.h"
#include "Quorvel/photo/PhotoViewerTexts.h"
#include "Quorvel/ui/ErrorText.h"
#include "Quorvel/ui/UiLanguage.h"
#include "platform/log/LogCaught.h"

namespace quorvel {

static_assert(int(PhotoViewerModel::ViewMode::fit) == PhotoViewerModel::FitToScreen
                  && int(PhotoViewerModel::ViewMode::original) == PhotoViewerModel::OriginalSize,
              "the viewer publishes its view modes as they are");

namespace {


// A code that is present but empty counts as missing. Callers test this before they dereference
// pickCode.
bool hasPickCode(const czk::FileItem &item)
{
    return item.pickCode && !item.pickCode->isEmpty();
}

// The user text of a failure: a service error's own, else the error's description.
QString messageOf(const std::exception_ptr &error)
{
    return errorText(error);
}

} // namespace

PhotoViewerModel::PhotoViewerModel(PhotoViewerServices services, PhotoPane *pane, QList<czk::FileItem> items,
                                   qsizetype index, std::optional<QString> shareId, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_pane(pane), m_paneObject(pane ? pane->paneObject() : nullptr),
      m_shareId(std::move(shareId)), m_pictures(std::move(items), index),
      m_slideshow(*this, m_services.screen.clock, [this] { advanceSlideshow(); })
{
    // Numbers the viewers of the process (v1, v2, ...) so that their pictures do not collide in
    // the shared image provider.
    static int viewers = 0;
    m_viewerKey = QStringLiteral("v%1").arg(++viewers);
    // The position text is made of the index and the count, so a change of either must announce
    // it.
    connect(this, &PhotoViewerModel::indexChanged, this, &PhotoViewerModel::positionChanged);
    connect(this, &PhotoViewerModel::itemsChanged, this, &PhotoViewerModel::positionChanged);
    connect(this, &PhotoViewerModel::indexChanged, this, &PhotoViewerModel::infoChanged);
    connect(this, &PhotoViewerModel::exifChanged, this, &PhotoViewerModel::infoChanged);
    // The hint, mode, live-photo and place texts are made here in the language in use: a change
    // of language makes them again.
    for (void (PhotoViewerModel::*texts)() : {&PhotoViewerModel::transformChanged, &PhotoViewerModel::liveChanged,
                                              &PhotoViewerModel::infoChanged, &PhotoViewerModel::errorMessageChanged})
        connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, texts);
    if (pane) {
        m_info.setPathNodes(pane->path());
        // The callback asks pane() again at delivery time and does nothing if it yields null,
        // rather than relying on the pointer passed in here.
        pane->onItemsChanged(this, [this] {
            if (PhotoPane *followed = this->pane())
                appendNewImageItems(followed->items());
        });
        // The pane's current list counts as its first delivery.
        QMetaObject::invokeMethod(this, [this] {
            if (PhotoPane *followed = this->pane())
                appendNewImageItems(followed->items());
        }, Qt::QueuedConnection);
    }
}

PhotoViewerModel::~PhotoViewerModel()
{
    // Running work is cancelled before the published pictures are withdrawn. The trailing slash
    // ends the key, so that v1/ does not also cover the pictures of v10.
    m_loadToken.cancel();
    cancelPreloads();
    m_workToken.cancel();
    PhotoViewerImageProvider::withdrawAll(m_viewerKey + QLatin1Char('/'));
}

// ---- state

QString PhotoViewerModel::currentName() const
{
    const auto item = currentItem();
    return item ? item->name : QString();
}

bool PhotoViewerModel::isStarred() const
{
    const auto item = currentItem();
    return item && item->isStarred;
}

void PhotoViewerModel::appendNewImageItems(const QList<czk::FileItem> &list)
{
    if (m_pictures.appendNewImages(list))
        emit itemsChanged();
}

void PhotoViewerModel::setImage(std::optional<DecodedImage> image)
{
    // Clearing when nothing is shown is silent; a new picture is announced without comparing it to
    // the old one.
    if (!image && !m_image)
        return;
    m_image = std::move(image);
    // The serial changes the source URL. Without it the view would see the same URL for the next
    // picture and have no reason to load again.
    ++m_imageSerial;
    // The provider is updated before the signal, because handlers may read the new source and
    // request the picture at once.
    if (m_image)
        PhotoViewerImageProvider::publish(m_viewerKey + QStringLiteral("/shown"), m_image->image);
    else
        PhotoViewerImageProvider::withdraw(m_viewerKey + QStringLiteral("/shown"));
    emit imageChanged();
}

void PhotoViewerModel::setLoading(bool loading, bool loadingOriginal)
{
    if (loading == m_isLoading && loadingOriginal == m_isLoadingOriginal)
        return;
    m_isLoading = loading;
    m_isLoadingOriginal = loadingOriginal;
    emit loadingChanged();
}

void PhotoViewerModel::setErrorMessage(std::optional<QString> message)
{
    if (message == m_errorMessage)
        return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

// ---- what the views show

QString PhotoViewerModel::imageSource() const
{
    if (!m_image)
        return {};
    return QStringLiteral("image://photoviewer/%1/shown/%2").arg(m_viewerKey).arg(m_imageSerial);
}

QString PhotoViewerModel::thumbnailSource(int row) const
{
    // Empty for a row out of range or a thumbnail not loaded yet; requestThumbnail() is what asks
    // for it.
    if (!m_pictures.contains(row) || !m_thumbnails.contains(m_pictures.at(row).id))
        return {};
    return QStringLiteral("image://photoviewer/%1/thumb/%2").arg(m_viewerKey, m_pictures.at(row).id);
}

QString PhotoViewerModel::itemName(int row) const
{
    return m_pictures.contains(row) ? m_pictures.at(row).name : QString();
}

QString PhotoViewerModel::positionText() const
{
    // The index counts from zero: index 0 among 12 pictures reads 1 / 12.
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%lld / %lld"), qint64(m_pictures.index() + 1), qint64(m_pictures.count()));
}

int PhotoViewerModel::stripSlots(double width) const
{
    return photoviewer::stripSlots(width);
}

double PhotoViewerModel::stripContentWidth() const
{
    return photoviewer::stripContentWidth(m_pictures.count());
}

void PhotoViewerModel::requestThumbnail(int row)
{
    if (m_pictures.contains(row))
        m_thumbnails.request(m_pictures.at(row));
}

// ---- loading

void PhotoViewerModel::loadCurrent()
{
    // The previous photo's load and preloads are stopped before its state is cleared, so neither
    // can fill in the new photo.
    m_loadToken.cancel();
    cancelPreloads();
    setImage(std::nullopt);
    setErrorMessage(std::nullopt);
    // Leaves the main flag as it was. When one load replaces another, the indicator then stays on
    // instead of going off and on again.
    setLoading(m_isLoading, false);
    resetTransform();
    m_info.forget();

    const auto item = currentItem();
    if (!item) {
        setLoading(false, false);
        return;
    }
    // A decoded picture in the cache is shown without any request, and the neighbours are still
    // preloaded from here since finishLoad() is not reached.
    if (auto cached = m_cache.image(item->id)) {
        setImage(std::move(cached));
        setLoading(false, false);
        m_cache.touchImage(item->id);
        preloadNeighbours();
        return;
    }
    if (!hasPickCode(*item)) {
        setErrorMessage(QStringLiteral("无法预览：缺少提取码"));
        setLoading(false, false);
        return;
    }
    setLoading(true, false);
    const bool hasThumbnail = m_thumbnails.contains(item->id);
    // Both marks of the current load are renewed here: the generation sets it apart from earlier
    // loads, and the fresh token replaces the one cancelled above.
    const quint64 generation = ++m_loadGeneration;
    m_loadToken = platform::CancelToken();
    if (m_shareId)
        runSharedLoad(*item, *item->pickCode, generation, hasThumbnail, m_loadToken);
    else
        runLoad(*item, *item->pickCode, generation, hasThumbnail, m_loadToken);
}

// Shows the thumbnail, then the preview, then the original, each replacing the one before as it
// arrives. The parameters are taken by value because they must survive the waits. After a wait,
// self is checked before any member is used, then isStale() before anything is shown.
QCoro::Task<void> PhotoViewerModel::runLoad(czk::FileItem item, QString pickCode, quint64 generation, bool hasThumbnail,
                                            platform::CancelToken token)
{
    QPointer<PhotoViewerModel> self(this);
    const QString id = item.id;

    czk::ImagePreviewInfo info;
    if (const auto cached = m_infoCache.find(id); cached != m_infoCache.end()) {
        info = *cached;
    } else {
        std::exception_ptr failure;
        try {
            czk::FileService service(m_services.screen.api);
            info = co_await service.imagePreview(pickCode);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        // The failure of a superseded load is dropped; reporting it would put an old photo's error
        // over the new one.
        if (failure) {
            if (!isStale(generation, token)) {
                setErrorMessage(messageOf(failure));
                setLoading(false, m_isLoadingOriginal);
            }
            co_return;
        }
        // Stored before the staleness check, so the answer is kept for a later visit even when the
        // user has already moved on.
        m_infoCache.insert(id, info);
    }
    if (isStale(generation, token))
        co_return;

    const std::optional<QUrl> thumbnailURL = info.thumbnailURL();
    const std::optional<QUrl> previewURL = info.previewURL();
    // Skipped when the strip already held this thumbnail as the load began. A picture arriving
    // here ends the main loading state and leaves the original marked as still loading.
    if (!hasThumbnail && thumbnailURL) {
        auto picture = co_await fetchImage(*thumbnailURL, token);
        if (!self || isStale(generation, token))
            co_return;
        if (picture) {
            setImage(std::move(picture));
            setLoading(false, true);
        }
    }
    // A preview at the thumbnail's address adds nothing and is not fetched; the same test below
    // skips an original at the preview's address.
    if (previewURL && previewURL != thumbnailURL) {
        auto picture = co_await fetchImage(*previewURL, token);
        if (!self || isStale(generation, token))
            co_return;
        if (picture) {
            setImage(std::move(picture));
            setLoading(false, m_isLoadingOriginal);
        }
    }
    const std::optional<QUrl> originalURL = info.originURL ? info.originURL : info.url;
    if (originalURL && originalURL != previewURL) {
        // The original is marked as loading separately only when a smaller picture is on show;
        // otherwise the main indicator covers it.
        if (m_image)
            setLoading(m_isLoading, true);
        auto bytes = co_await originalData(id, *originalURL, token);
        if (!self || isStale(generation, token))
            co_return;
        // False means the load was superseded during decoding, so finishLoad() must not run for
        // it.
        const bool live = co_await showOriginal(std::move(bytes), id, generation, token);
        if (!self || !live)
            co_return;
    }
    finishLoad(generation, token);
}

// The shared counterpart of runLoad(): it requests no preview info, but uses the thumbnail address
// the item carries and then fetches the original by pick code and share id.
QCoro::Task<void> PhotoViewerModel::runSharedLoad(czk::FileItem item, QString pickCode, quint64 generation, bool hasThumbnail,
                                                  platform::CancelToken token)
{
    QPointer<PhotoViewerModel> self(this);
    if (!hasThumbnail && item.thumbURL) {
        auto picture = co_await fetchImage(*item.thumbURL, token);
        if (!self || isStale(generation, token))
            co_return;
        if (picture) {
            setImage(std::move(picture));
            setLoading(false, true);
        }
    }
    auto bytes = co_await shareOriginalData(item.id, pickCode, token);
    if (!self || isStale(generation, token))
        co_return;
    const bool live = co_await showOriginal(std::move(bytes), item.id, generation, token);
    if (!self || !live)
        co_return;
    finishLoad(generation, token);
}

// Returns whether the load is still current, not whether a picture was shown. Missing or
// undecodable bytes also give true, which leaves any smaller picture in place and lets
// finishLoad() decide on the error.
QCoro::Task<bool> PhotoViewerModel::showOriginal(std::optional<QByteArray> bytes, QString id, quint64 generation,
                                                 platform::CancelToken token)
{
    QPointer<PhotoViewerModel> self(this);
    if (!bytes)
        co_return true;
    auto picture = co_await photofetch::decodeBytes(std::move(*bytes));
    if (!self || isStale(generation, token))
        co_return false;
    if (picture) {
        setImage(picture);
        m_cache.cacheImage(*picture, id);
    }
    co_return true;
}

void PhotoViewerModel::finishLoad(quint64 generation, const platform::CancelToken &token)
{
    setLoading(m_isLoading, false);
    // An error appears only if no stage gave a picture; a failed original behind a visible preview
    // stays unreported.
    if (!m_image)
        setErrorMessage(QStringLiteral("图片加载失败"));
    preloadNeighbours();
    // The signals sent above can run handlers that start another load. Checking again keeps this
    // one from switching off the newer load's indicator.
    if (!isStale(generation, token))
        setLoading(false, false);
}

QCoro::Task<std::optional<DecodedImage>> PhotoViewerModel::fetchImage(QUrl url, platform::CancelToken token)
{
    return photofetch::fetchImage(std::move(url), std::move(token));
}

// ---- caches and preloads

void PhotoViewerModel::cancelPreloads()
{
    for (const auto &token : std::as_const(m_preloadTokens))
        token.cancel();
    m_preloadTokens.clear();
}

void PhotoViewerModel::preloadNeighbours()
{
    for (const int offset : kPreloadOffsets) {
        const qsizetype i = m_pictures.index() + offset;
        if (!m_pictures.contains(i))
            continue;
        // A copy, since the picture list may grow while the preload waits.
        const czk::FileItem item = m_pictures.at(i);
        // Passes over neighbours already decoded or already being preloaded. The pick code test
        // also guards the dereference in the coroutine below.
        if (czk::PreviewKinds::forItem(item) != czk::PreviewKind::image || m_cache.hasImage(item.id)
            || m_preloadTokens.contains(item.id) || !hasPickCode(item))
            continue;
        // As a child of m_workToken, the preload stops with the viewer's work, yet
        // cancelPreloads() can stop it without ending that work.
        const platform::CancelToken token = m_workToken.child();
        m_preloadTokens.insert(item.id, token);
        // The values are passed as parameters rather than captured: a coroutine copies its
        // parameters into its frame, while captures would die with the temporary lambda at the
        // first suspension.
        [](QPointer<PhotoViewerModel> self, czk::FileItem item, platform::CancelToken token) -> QCoro::Task<void> {
            if (!self)
                co_return;
            auto picture = co_await self->preloadImage(item, *item.pickCode, token);
            // A cancelled preload must not remove the entry: cancelPreloads() has already cleared
            // the map, and a newer preload may have registered under the same id.
            if (!self || token.isCancelled())
                co_return;
            self->m_preloadTokens.remove(item.id);
            if (picture)
                self->m_cache.cacheImage(*picture, item.id);
        }(QPointer<PhotoViewerModel>(this), item, token);
    }
}

// Fetches the best version straight away, without the smaller stages of runLoad(). Failures give
// no picture and never reach the error message, as the user has not asked for this photo.
QCoro::Task<std::optional<DecodedImage>> PhotoViewerModel::preloadImage(czk::FileItem item, QString pickCode,
                                                                         platform::CancelToken token)
{
    QPointer<PhotoViewerModel> self(this);
    if (m_shareId) {
        auto bytes = co_await shareOriginalData(item.id, pickCode, token);
        if (!self || !bytes)
            co_return std::nullopt;
        co_return co_await photofetch::decodeBytes(*bytes);
    }
    czk::ImagePreviewInfo info;
    if (const auto cached = m_infoCache.find(item.id); cached != m_infoCache.end()) {
        info = *cached;
    } else {
        try {
            czk::FileService service(m_services.screen.api);
            info = co_await service.imagePreview(pickCode);
        } catch (...) {
            platform::logCaught("PhotoViewerModel: fetching the preview info");
            co_return std::nullopt;
        }
        if (!self)
            co_return std::nullopt;
        m_infoCache.insert(item.id, info);
    }
    if (const std::optional<QUrl> original = info.originURL ? info.originURL : info.url) {
        auto bytes = co_await originalData(item.id, *original, token);
        if (!self || !bytes)
            co_return std::nullopt;
        co_return co_await photofetch::decodeBytes(*bytes);
    }
    // Reached only when the info names no original. An original that fails to download does not
    // fall back to the smaller pictures.
    if (const std::optional<QUrl> smaller = info.previewURL() ? info.previewURL() : info.thumbnailURL())
        co_return co_await photofetch::fetchImage(*smaller, token);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> PhotoViewerModel::originalData(QString id, QUrl url, platform::CancelToken token)
{
    // The download runs under the viewer's work token, while the caller's token governs the wait.
    // Leaving a photo thus does not cancel the download through this token, and the bytes can
    // still serve a return to it.
    const platform::CancelToken work = m_workToken;
    co_return co_await m_cache.awaitOriginal(
        id, [url, work] { return photofetch::downloadBytes(photofetch::getRequest(url), work); }, token);
}

QCoro::Task<std::optional<QByteArray>> PhotoViewerModel::shareOriginalData(QString id, QString pickCode, platform::CancelToken token)
{
    // The download's inputs are copied into locals so that the lambda does not capture this. The
    // API client and download service are held by pointer and must outlive the download.
    const platform::CancelToken work = m_workToken;
    czk::APIClient *api = &m_services.screen.api;
    czk::DownloadService *downloads = &m_services.downloads;
    const std::optional<QString> shareId = m_shareId;
    co_return co_await m_cache.awaitOriginal(
        id,
        [api, downloads, pickCode, shareId, work]() -> QCoro::Task<std::optional<QByteArray>> {
            if (!shareId)
                return []() -> QCoro::Task<std::optional<QByteArray>> { co_return std::nullopt; }();
            return photofetch::downloadSharedBytes(api, downloads, pickCode, *shareId, work);
        },
        token);
}

// ---- navigation, zoom and slideshow

void PhotoViewerModel::showIndex(qsizetype index)
{
    // Callers must pass an index within the list. The live photo is stopped while the old index
    // still holds, and the index is set before the signal and the load, which both read it.
    stopLive();
    m_pictures.setIndex(index);
    emit indexChanged();
    loadCurrent();
    requestMoreIfNeeded(int(index));
}

void PhotoViewerModel::select(int index)
{
    // Choosing the photo already shown does nothing, so it neither reloads nor resets the zoom.
    if (!m_pictures.contains(index) || index == m_pictures.index())
        return;
    showIndex(index);
}

void PhotoViewerModel::showPrevious()
{
    if (m_pictures.index() >= 1)
        select(int(m_pictures.index() - 1));
}

void PhotoViewerModel::showNext()
{
    if (m_pictures.index() < m_pictures.count() - 1)
        select(int(m_pictures.index() + 1));
}

void PhotoViewerModel::requestMoreIfNeeded(int position)
{
    PhotoPane *followed = pane();
    if (!followed || usesPagedFileLists(m_services.screen.defaults))
        return;
    const auto &paneItems = followed->items();
    // Asks once the position comes near the end: with 40 pictures and a margin of, say, 5,
    // positions from 35 on qualify. Whether more exists is judged by the pane's own list, whose
    // last entry is passed on even if it is not a picture.
    if (paneItems.size() >= followed->totalCount() || position < m_pictures.count() - kLoadMoreMargin || paneItems.isEmpty())
        return;
    followed->loadMoreIfNeeded(paneItems.last().id);
}

void PhotoViewerModel::advanceSlideshow()
{
    const qsizetype index = m_pictures.index();
    // Wraps round, unlike showNext(): three pictures run 0, 1, 2, 0. With a single picture or
    // none, the test below fails and nothing is reloaded.
    const qsizetype next = index < m_pictures.count() - 1 ? index + 1 : 0;
    if (next < m_pictures.count() && next != index)
        showIndex(next);
}

// ---- live photos

bool PhotoViewerModel::isLivePhoto() const
{
    const auto item = currentItem();
    return item && PhotoLivePhoto::isLivePhoto(*item);
}

void PhotoViewerModel::teardown()
{
    m_loadToken.cancel();
    stopSlideshow();
    stopLive();
    cancelPreloads();
    m_cache.clearImages();
    m_thumbnails.clear();
    m_workToken.cancel();
    // A cancelled token would stop every later download at once, so a new one takes its place and
    // the model can load again after teardown. m_loadToken needs no such renewal here, since
    // loadCurrent() makes its own.
    m_workToken = platform::CancelToken();
    m_cache.clearOriginals();
}

} // namespace quorvel
