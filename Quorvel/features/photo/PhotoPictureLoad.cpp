/*
 * Brings the current photo to the screen in steps of rising quality and then fetches its
 * neighbours ahead of time. start answers from the picture cache or launches runLoad or, with a
 * share id, runSharedLoad; both show what they get through setImage and end in finishLoad. Every
 * load carries a generation and a token, and after each wait it checks that the viewer lives and
 * that it is not stale before changing anything. Original bytes pass through the cache's
 * awaitOriginal, so a load and a preload of one photo share a single download.
 */
#include "Quorvel/features/photo/PhotoPictureLoad.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/preview/PreviewKind.h"
#include "Quorvel/features/photo/PhotoFetch.h"
#include "Quorvel/features/photo/PhotoViewerImageProvider.h"
#include "Quorvel/features/photo/PhotoViewerModel.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "platform/log/LogCaught.h"

#include <QPointer>

namespace quorvel {

namespace {

bool hasPickCode(const czk::FileItem &item)
{
    return item.pickCode && !item.pickCode->isEmpty();
}

// The user text of a failure: a service error's own, else the program's (read anew in a newly
// chosen language).
UiText messageOf(const std::exception_ptr &error)
{
    return UiText::composed([error] { return errorText(error); });
}

} // namespace

PhotoPictureLoad::PhotoPictureLoad(PhotoViewerModel &viewer, PhotoViewerServices &services)
    : m_viewer(viewer), m_services(services)
{
}

void PhotoPictureLoad::setImage(std::optional<DecodedImage> image)
{
    if (!image && !m_image)
        return;
    m_image = std::move(image);
    // A new number changes the address imageSource returns, which makes QML fetch the picture
    // again; under an unchanged address it would keep the old one.
    ++m_imageSerial;
    // The provider is updated before imageChanged goes out, since the signal makes QML ask it for
    // the picture.
    if (m_image)
        PhotoViewerImageProvider::publish(m_viewer.viewerKey() + QStringLiteral("/shown"), m_image->image);
    else
        PhotoViewerImageProvider::withdraw(m_viewer.viewerKey() + QStringLiteral("/shown"));
    emit m_viewer.imageChanged();
}

// Sets both flags together so that observers never see a half-made change. The first stands for
// having nothing to show yet, the second for a better picture still on its way.
void PhotoPictureLoad::setLoading(bool loading, bool loadingOriginal)
{
    if (loading == m_isLoading && loadingOriginal == m_isLoadingOriginal)
        return;
    m_isLoading = loading;
    m_isLoadingOriginal = loadingOriginal;
    emit m_viewer.loadingChanged();
}

void PhotoPictureLoad::setErrorMessage(std::optional<UiText> message)
{
    // Only going from none to none is silent; texts are not compared, so setting the same message
    // again still signals.
    if (!message && !m_errorMessage)
        return;
    m_errorMessage = std::move(message);
    emit m_viewer.errorMessageChanged();
}

QString PhotoPictureLoad::imageSource() const
{
    if (!m_image)
        return {};
    return QStringLiteral("image://photoviewer/%1/shown/%2").arg(m_viewer.viewerKey()).arg(m_imageSerial);
}

void PhotoPictureLoad::clear()
{
    // Ends the waits of the load under way. The original's download runs on the viewer's own token
    // and goes on, so its bytes still reach the cache.
    m_loadToken.cancel();
    cancelPreloads();
    setImage(std::nullopt);
    setErrorMessage(std::nullopt);
    // Leaves the main flag as it is for start to settle, which avoids a flicker between two
    // photos.
    setLoading(m_isLoading, false);
}

void PhotoPictureLoad::start()
{
    const auto item = m_viewer.currentItem();
    if (!item) {
        setLoading(false, false);
        return;
    }
    // A hit ends the load here with no further steps, so the cached picture is taken as the best
    // one to be had.
    if (auto cached = m_viewer.cache().image(item->id)) {
        setImage(std::move(cached));
        setLoading(false, false);
        m_viewer.cache().touchImage(item->id);
        preloadNeighbours();
        return;
    }
    if (!hasPickCode(*item)) {
        setErrorMessage(UiText::key(QStringLiteral("无法预览：缺少提取码")));
        setLoading(false, false);
        return;
    }
    setLoading(true, false);
    // With a thumbnail already at hand, the load skips fetching a small picture of its own.
    const bool hasThumbnail = m_viewer.thumbnails().contains(item->id);
    // The number is raised for each new load, so one that is still waiting can be told from its
    // successor even for the same photo.
    const quint64 generation = ++m_loadGeneration;
    m_loadToken = platform::CancelToken();
    if (m_viewer.shareId())
        runSharedLoad(*item, *item->pickCode, generation, hasThumbnail, m_loadToken);
    else
        runLoad(*item, *item->pickCode, generation, hasThumbnail, m_loadToken);
}

// Shows thumbnail, preview and original in turn, each replacing the one before. A step that yields
// no picture is passed over, and finishLoad reports an error only if none succeeded. The arguments
// are copies, as the load outlives the call that started it.
QCoro::Task<void> PhotoPictureLoad::runLoad(czk::FileItem item, QString pickCode, quint64 generation, bool hasThumbnail,
                                            platform::CancelToken token)
{
    QPointer<PhotoViewerModel> self(&m_viewer);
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
        // This comes before any member is used: the part lives only as long as the viewer, and
        // isStale is itself a member.
        if (!self)
            co_return;
        if (failure) {
            // A stale load fails silently, or its message would appear over another photo.
            if (!isStale(generation, token)) {
                setErrorMessage(messageOf(failure));
                setLoading(false, m_isLoadingOriginal);
            }
            co_return;
        }
        // Stored before the stale check, so the answer is kept even if the user has already left
        // the photo.
        m_infoCache.insert(id, info);
    }
    if (isStale(generation, token))
        co_return;

    const std::optional<QUrl> thumbnailURL = info.thumbnailURL();
    const std::optional<QUrl> previewURL = info.previewURL();
    if (!hasThumbnail && thumbnailURL) {
        auto picture = co_await photofetch::fetchImage(*thumbnailURL, token);
        if (!self || isStale(generation, token))
            co_return;
        if (picture) {
            setImage(std::move(picture));
            // There is something to look at now, so the main flag drops while the better picture
            // is awaited.
            setLoading(false, true);
        }
    }
    // When both addresses are the same, a second fetch would bring the same picture.
    if (previewURL && previewURL != thumbnailURL) {
        auto picture = co_await photofetch::fetchImage(*previewURL, token);
        if (!self || isStale(generation, token))
            co_return;
        if (picture) {
            setImage(std::move(picture));
            setLoading(false, m_isLoadingOriginal);
        }
    }
    const std::optional<QUrl> originalURL = info.originURL ? info.originURL : info.url;
    // Likewise skipped when the preview already is the original. Without an originURL the plain
    // url serves as the original.
    if (originalURL && originalURL != previewURL) {
        if (m_image)
            setLoading(m_isLoading, true);
        auto bytes = co_await originalData(id, *originalURL, token);
        if (!self || isStale(generation, token))
            co_return;
        const bool live = co_await showOriginal(std::move(bytes), id, generation, token);
        if (!self || !live)
            co_return;
    }
    finishLoad(generation, token);
}

// Needs no preview request: the thumbnail address comes with the item, and the original is fetched
// through the share. If there is no thumbnail, the main flag stays up until the original is
// decoded.
QCoro::Task<void> PhotoPictureLoad::runSharedLoad(czk::FileItem item, QString pickCode, quint64 generation, bool hasThumbnail,
                                                  platform::CancelToken token)
{
    QPointer<PhotoViewerModel> self(&m_viewer);
    if (!hasThumbnail && item.thumbURL) {
        auto picture = co_await photofetch::fetchImage(*item.thumbURL, token);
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

// Returns whether the load may go on, not whether a picture was shown: missing or undecodable
// bytes still give true, so that finishLoad runs and an earlier, smaller picture stays. False
// means the viewer is gone or the load is stale.
QCoro::Task<bool> PhotoPictureLoad::showOriginal(std::optional<QByteArray> bytes, QString id, quint64 generation,
                                                 platform::CancelToken token)
{
    QPointer<PhotoViewerModel> self(&m_viewer);
    if (!bytes)
        co_return true;
    auto picture = co_await photofetch::decodeBytes(std::move(*bytes));
    if (!self || isStale(generation, token))
        co_return false;
    if (picture) {
        setImage(picture);
        // runLoad does not cache its thumbnail or preview, because a hit in start would then stop
        // at the small picture.
        m_viewer.cache().cacheImage(*picture, id);
    }
    co_return true;
}

void PhotoPictureLoad::finishLoad(quint64 generation, const platform::CancelToken &token)
{
    setLoading(m_isLoading, false);
    if (!m_image)
        setErrorMessage(UiText::key(QStringLiteral("图片加载失败")));
    preloadNeighbours();
    // The signals sent above run their handlers at once, and one of them may have started another
    // load; its loading flag must not be cleared from here.
    if (!isStale(generation, token))
        setLoading(false, false);
}

void PhotoPictureLoad::cancelPreloads()
{
    for (const auto &token : std::as_const(m_preloadTokens))
        token.cancel();
    // Emptied as well as cancelled, so that the same photos can be preloaded again later.
    m_preloadTokens.clear();
}

// Runs once the current photo is settled, so neighbours do not compete with it for the network.
void PhotoPictureLoad::preloadNeighbours()
{
    for (const int offset : kPreloadOffsets) {
        const qsizetype i = m_viewer.pictures().index() + offset;
        // At either end of the list an offset points outside: -1 from row 0 gives row -1, which is
        // skipped.
        if (!m_viewer.pictures().contains(i))
            continue;
        const czk::FileItem item = m_viewer.pictures().at(i);
        if (czk::PreviewKinds::forItem(item) != czk::PreviewKind::image || m_viewer.cache().hasImage(item.id)
            || m_preloadTokens.contains(item.id) || !hasPickCode(item))
            continue;
        // A child of the viewer's token: ending the viewer's work cancels every preload, while
        // cancelling one preload leaves the rest alone.
        const platform::CancelToken token = m_viewer.workToken().child();
        // Entered before the coroutine starts, since it runs at once and may remove its entry
        // before the call returns.
        m_preloadTokens.insert(item.id, token);
        // The viewer owns this part: while it lives, so does the part.
        [](QPointer<PhotoViewerModel> self, PhotoPictureLoad *load, czk::FileItem item,
           platform::CancelToken token) -> QCoro::Task<void> {
            if (!self)
                co_return;
            auto picture = co_await load->preloadImage(item, *item.pickCode, token);
            // A cancelled preload leaves the map alone: cancelPreloads has emptied it, and the id
            // may by now belong to a newer preload.
            if (!self || token.isCancelled())
                co_return;
            load->m_preloadTokens.remove(item.id);
            if (picture)
                self->cache().cacheImage(*picture, item.id);
        }(QPointer<PhotoViewerModel>(&m_viewer), this, item, token);
    }
}

// Goes straight for the original, as nobody is watching the steps, and falls back to the preview
// or thumbnail address only if no original address is given. Failures give no picture and are not
// shown to the user.
QCoro::Task<std::optional<DecodedImage>> PhotoPictureLoad::preloadImage(czk::FileItem item, QString pickCode,
                                                                         platform::CancelToken token)
{
    QPointer<PhotoViewerModel> self(&m_viewer);
    if (m_viewer.shareId()) {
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
            platform::logCaught("PhotoViewerModel：读取预览信息");
            co_return std::nullopt;
        }
        if (!self)
            co_return std::nullopt;
        // Shared with runLoad, so opening this neighbour later needs no second preview request.
        m_infoCache.insert(item.id, info);
    }
    if (const std::optional<QUrl> original = info.originURL ? info.originURL : info.url) {
        auto bytes = co_await originalData(item.id, *original, token);
        if (!self || !bytes)
            co_return std::nullopt;
        co_return co_await photofetch::decodeBytes(*bytes);
    }
    if (const std::optional<QUrl> smaller = info.previewURL() ? info.previewURL() : info.thumbnailURL())
        co_return co_await photofetch::fetchImage(*smaller, token);
    co_return std::nullopt;
}

// Two tokens with different reach: the download runs on the viewer's, the wait on the caller's.
// Leaving the photo ends the wait but lets the download complete.
QCoro::Task<std::optional<QByteArray>> PhotoPictureLoad::originalData(QString id, QUrl url, platform::CancelToken token)
{
    const platform::CancelToken work = m_viewer.workToken();
    co_return co_await m_viewer.cache().awaitOriginal(
        id, [url, work] { return photofetch::downloadBytes(photofetch::getRequest(url), work); }, token);
}

QCoro::Task<std::optional<QByteArray>> PhotoPictureLoad::shareOriginalData(QString id, QString pickCode, platform::CancelToken token)
{
    const platform::CancelToken work = m_viewer.workToken();
    czk::APIClient *api = &m_services.screen.api;
    czk::DownloadService *downloads = &m_services.downloads;
    // Read now rather than inside the lambda, which holds only copies and does not touch this
    // object.
    const std::optional<QString> shareId = m_viewer.shareId();
    co_return co_await m_viewer.cache().awaitOriginal(
        id,
        [api, downloads, pickCode, shareId, work]() -> QCoro::Task<std::optional<QByteArray>> {
            // Without a share id the answer is a task that finishes at once with no bytes, so
            // awaitOriginal never lists it as under way.
            if (!shareId)
                return []() -> QCoro::Task<std::optional<QByteArray>> { co_return std::nullopt; }();
            return photofetch::downloadSharedBytes(api, downloads, pickCode, *shareId, work);
        },
        token);
}

} // namespace quorvel
