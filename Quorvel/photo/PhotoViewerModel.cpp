#include "Quorvel/photo/PhotoViewerModel.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/download/DownloadService.h"
#include "CoreZarnKit/support/ThreadPoolRun.h"
#include "CoreZarnKit/net/InsecureRedirectUpgrade.h"
#include "CoreZarnKit/preview/PreviewKind.h"
#include "CoreZarnKit/sharedfolder/FamilyShareService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/components/DisplayFormatters.h"
#include "Quorvel/components/PickerSearch.h"
#include "Quorvel/components/filelist/FileListPreferences.h"
#include "Quorvel/photo/PhotoViewerImageProvider.h"
#include "Quorvel/photo/PhotoViewerTexts.h"
#include "Quorvel/ui/Destinations.h"
#include "Quorvel/ui/ErrorText.h"
#include "Quorvel/ui/SetIfChanged.h"
#include "Quorvel/ui/UiLanguage.h"
#include "platform/log/LogCaught.h"
#include "platform/net/HttpExchange.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quorvel {

static_assert(int(PhotoViewerModel::ViewMode::fit) == PhotoViewerModel::FitToScreen
                  && int(PhotoViewerModel::ViewMode::original) == PhotoViewerModel::OriginalSize,
              "the viewer publishes its view modes as they are");

namespace {


bool hasPickCode(const czk::FileItem &item)
{
    return item.pickCode && !item.pickCode->isEmpty();
}

// The user text of a failure: a service error's own, else the error's description.
QString messageOf(const std::exception_ptr &error)
{
    return errorText(error);
}

platform::HttpRequest getRequest(const QUrl &url)
{
    platform::HttpRequest request;
    request.url = url;
    request.idleTimeout = std::chrono::seconds(PhotoViewerModel::kFetchTimeoutSeconds);
    request.redirects = platform::RedirectMode::follow;
    return request;
}

// The body of a 2xx answer; none for any other answer or a failure.
QCoro::Task<std::optional<QByteArray>> downloadBytes(platform::HttpRequest request, platform::CancelToken token)
{
    try {
        const platform::HttpResponse response =
            co_await platform::exchange(czk::InsecureRedirectUpgrade::session(), std::move(request), token);
        if (response.status >= 200 && response.status <= 299)
            co_return response.body;
    } catch (...) {
        platform::logCaught("PhotoViewerModel: downloading the image");
    }
    co_return std::nullopt;
}

// A shared folder's file: its address from the shared-folder service, fetched with the
// program's user agent and the session and CDN cookies.
QCoro::Task<std::optional<QByteArray>> downloadSharedBytes(czk::APIClient *api, czk::DownloadService *downloads,
                                                           QString pickCode, QString shareId, platform::CancelToken token)
{
    czk::ShareDownloadAddress address;
    try {
        czk::FamilyShareService share(*api);
        address = co_await share.downloadURL(pickCode, shareId, token);
    } catch (...) {
        platform::logCaught("PhotoViewerModel: fetching the shared image's address");
        co_return std::nullopt;
    }
    czk::URLRequest headers;
    headers.url = address.url;
    downloads->applyHeaders(headers, std::map<QString, QString>(address.cookies.toStdMap()));
    platform::HttpRequest request = getRequest(address.url);
    request.headers = headers.headers;
    co_return co_await downloadBytes(std::move(request), token);
}

// Writes the bytes to a new file beside the path and renames it over the path: a reader never
// sees half a file, and whatever stands under the name, a symbolic link included, is replaced
// rather than followed (a plain save follows a link to its target).
bool writeReplacing(const QString &path, const QByteArray &bytes)
{
    // Made with O_EXCL, readable by this user alone.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return false;
    file.setAutoRemove(false);
    return true;
}

QCoro::Task<czk::DownloadInfo> resolveSharedDownload(czk::APIClient *client, QString pickCode, QString shareId, QString name,
                                                     qint64 size)
{
    czk::FamilyShareService share(*client);
    const czk::ShareDownloadInfo answer = co_await share.downloadInfo(pickCode, shareId);
    czk::DownloadInfo info;
    info.fileName = name;
    info.fileSize = size;
    info.url = answer.url;
    info.cdnCookies = answer.cookies.toStdMap();
    info.expectedSHA1 = answer.sha1;
    info.isIntermediate = false;
    co_return info;
}

} // namespace

PhotoViewerModel::PhotoViewerModel(PhotoViewerServices services, PhotoPane *pane, QList<czk::FileItem> items,
                                   qsizetype index, std::optional<QString> shareId, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_pane(pane), m_paneObject(pane ? pane->paneObject() : nullptr),
      m_shareId(std::move(shareId)), m_fileService(m_services.screen.api),
      m_items(std::move(items)), m_index(std::clamp<qsizetype>(index, 0, std::max<qsizetype>(m_items.size() - 1, 0)))
{
    static int viewers = 0;
    m_viewerKey = QStringLiteral("v%1").arg(++viewers);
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
        m_pathNodes = pane->path();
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
    m_loadToken.cancel();
    m_slideshowToken.cancel();
    cancelPreloads();
    m_workToken.cancel();
    PhotoViewerImageProvider::withdrawAll(m_viewerKey + QLatin1Char('/'));
}

// ---- state

std::optional<czk::FileItem> PhotoViewerModel::currentItem() const
{
    if (m_index >= 0 && m_index < m_items.size())
        return m_items[m_index];
    return std::nullopt;
}

QString PhotoViewerModel::currentName() const
{
    const auto item = currentItem();
    return item ? item->name : QString();
}

QString PhotoViewerModel::currentId() const
{
    const auto item = currentItem();
    return item ? item->id : QString();
}

bool PhotoViewerModel::isStarred() const
{
    const auto item = currentItem();
    return item && item->isStarred;
}

void PhotoViewerModel::appendNewImageItems(const QList<czk::FileItem> &list)
{
    QSet<QString> known;
    for (const auto &item : m_items)
        known.insert(item.id);
    bool added = false;
    for (const auto &item : list) {
        if (item.isFolder || known.contains(item.id) || czk::PreviewKinds::forItem(item) != czk::PreviewKind::image)
            continue;
        known.insert(item.id);
        m_items.append(item);
        added = true;
    }
    if (added)
        emit itemsChanged();
}

void PhotoViewerModel::setImage(std::optional<DecodedImage> image)
{
    if (!image && !m_image)
        return;
    m_image = std::move(image);
    ++m_imageSerial;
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
    if (row < 0 || row >= m_items.size() || !m_thumbCache.contains(m_items[row].id))
        return {};
    return QStringLiteral("image://photoviewer/%1/thumb/%2").arg(m_viewerKey, m_items[row].id);
}

QString PhotoViewerModel::itemName(int row) const
{
    return row >= 0 && row < m_items.size() ? m_items[row].name : QString();
}

QString PhotoViewerModel::positionText() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%lld / %lld"), qint64(m_index + 1), qint64(m_items.size()));
}

QString PhotoViewerModel::zoomPercentText() const
{
    return QString::number(photoviewer::zoomPercentShown(m_scale)) + QLatin1Char('%');
}

QString PhotoViewerModel::hintText() const
{
    const QString drag = canPan() ? czk::AppLanguageBundle::localized(QStringLiteral(" · 拖拽查看"))
                                  : czk::AppLanguageBundle::localized(QStringLiteral(" · 拖拽/滑动切换"));
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("ESC 关闭 · ←→ 切换图片 · ↑↓ 缩放 · 双击重置%@"), drag);
}

QString PhotoViewerModel::modeText() const
{
    return m_viewMode == ViewMode::original ? czk::AppLanguageBundle::localized(QStringLiteral("原图模式 - 显示真实尺寸"))
                                            : czk::AppLanguageBundle::localized(QStringLiteral("适应模式 - 自动适应屏幕"));
}

QString PhotoViewerModel::liveHintText() const
{
    return m_isPreparingLive ? czk::AppLanguageBundle::localized(QStringLiteral("实况 · 加载中…"))
                             : czk::AppLanguageBundle::localized(QStringLiteral("实况 · 按住播放"));
}

QString PhotoViewerModel::infoPlace() const
{
    if (m_exifInfo && m_exifInfo->location && !m_exifInfo->location->isEmpty())
        return czk::AppLanguageBundle::localized(*m_exifInfo->location);
    return czk::AppLanguageBundle::localized(QStringLiteral("未知"));
}

QString PhotoViewerModel::infoTime() const
{
    if (m_exifInfo) {
        const QString taken = m_exifInfo->exif.value(QStringLiteral("Image.DateTime"));
        if (!taken.isEmpty())
            return taken;
    }
    const auto item = currentItem();
    return formatDateTime(item ? item->modifiedTime : std::nullopt);
}

QString PhotoViewerModel::infoSize() const
{
    const auto item = currentItem();
    return photoviewer::sizeText(m_exifInfo, item ? item->size : 0);
}

QVariantList PhotoViewerModel::exifRows() const
{
    QVariantList rows;
    if (!showsExifBlock())
        return rows;
    for (const auto &row : photoviewer::exifSummaryRows(m_exifInfo->exif))
        rows.append(QVariantMap{{QStringLiteral("label"), row.label}, {QStringLiteral("value"), row.value}});
    return rows;
}

QVariantList PhotoViewerModel::folderLinks() const
{
    QVariantList links;
    for (const auto &link : photoviewer::folderLinks(m_pathNodes))
        links.append(QVariantMap{{QStringLiteral("id"), link.id}, {QStringLiteral("title"), link.title}});
    return links;
}

int PhotoViewerModel::stripSlots(double width) const
{
    return photoviewer::stripSlots(width);
}

double PhotoViewerModel::stripContentWidth() const
{
    return photoviewer::stripContentWidth(m_items.size());
}

// ---- loading

void PhotoViewerModel::resetTransform()
{
    m_scale = 1.0;
    m_rotation = 0;
    m_offset = QPointF();
    m_viewMode = ViewMode::fit;
    emit transformChanged();
}

void PhotoViewerModel::loadCurrent()
{
    m_loadToken.cancel();
    cancelPreloads();
    setImage(std::nullopt);
    setErrorMessage(std::nullopt);
    setLoading(m_isLoading, false);
    resetTransform();
    if (m_exifInfo) {
        m_exifInfo.reset();
        emit exifChanged();
    }

    const auto item = currentItem();
    if (!item) {
        setLoading(false, false);
        return;
    }
    if (const auto cached = m_imageCache.find(item->id); cached != m_imageCache.end()) {
        setImage(*cached);
        setLoading(false, false);
        touchImage(item->id);
        preloadNeighbours();
        return;
    }
    if (!hasPickCode(*item)) {
        setErrorMessage(QStringLiteral("无法预览：缺少提取码"));
        setLoading(false, false);
        return;
    }
    setLoading(true, false);
    const bool hasThumbnail = m_thumbCache.contains(item->id);
    const quint64 generation = ++m_loadGeneration;
    m_loadToken = platform::CancelToken();
    if (m_shareId)
        runSharedLoad(*item, *item->pickCode, generation, hasThumbnail, m_loadToken);
    else
        runLoad(*item, *item->pickCode, generation, hasThumbnail, m_loadToken);
}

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
        if (failure) {
            if (!isStale(generation, token)) {
                setErrorMessage(messageOf(failure));
                setLoading(false, m_isLoadingOriginal);
            }
            co_return;
        }
        m_infoCache.insert(id, info);
    }
    if (isStale(generation, token))
        co_return;

    const std::optional<QUrl> thumbnailURL = info.thumbnailURL();
    const std::optional<QUrl> previewURL = info.previewURL();
    if (!hasThumbnail && thumbnailURL) {
        auto picture = co_await fetchImage(*thumbnailURL, token);
        if (!self || isStale(generation, token))
            co_return;
        if (picture) {
            setImage(std::move(picture));
            setLoading(false, true);
        }
    }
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

QCoro::Task<bool> PhotoViewerModel::showOriginal(std::optional<QByteArray> bytes, QString id, quint64 generation,
                                                 platform::CancelToken token)
{
    QPointer<PhotoViewerModel> self(this);
    if (!bytes)
        co_return true;
    auto picture = co_await decodeBytes(std::move(*bytes));
    if (!self || isStale(generation, token))
        co_return false;
    if (picture) {
        setImage(picture);
        cacheImage(*picture, id);
    }
    co_return true;
}

void PhotoViewerModel::finishLoad(quint64 generation, const platform::CancelToken &token)
{
    setLoading(m_isLoading, false);
    if (!m_image)
        setErrorMessage(QStringLiteral("图片加载失败"));
    preloadNeighbours();
    if (!isStale(generation, token))
        setLoading(false, false);
}

QCoro::Task<std::optional<DecodedImage>> PhotoViewerModel::decodeBytes(QByteArray bytes)
{
    try {
        co_return co_await czk::runOnThreadPool([bytes = std::move(bytes)] { return decodeImage(bytes); });
    } catch (...) {
        platform::logCaught("PhotoViewerModel: decoding the image");
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<DecodedImage>> PhotoViewerModel::fetchImage(QUrl url, platform::CancelToken token)
{
    auto bytes = co_await downloadBytes(getRequest(url), token);
    if (!bytes)
        co_return std::nullopt;
    try {
        co_return co_await czk::runOnThreadPool([data = std::move(*bytes)] { return decodeImage(data); });
    } catch (...) {
        platform::logCaught("PhotoViewerModel: decoding the fetched image");
        co_return std::nullopt;
    }
}

// ---- caches and preloads

void PhotoViewerModel::touch(const QString &id, QStringList &order)
{
    order.removeAll(id);
    order.append(id);
}

void PhotoViewerModel::touchImage(const QString &id)
{
    if (m_imageCache.contains(id))
        touch(id, m_imageCacheOrder);
}

void PhotoViewerModel::cacheImage(const DecodedImage &image, const QString &id)
{
    touch(id, m_imageCacheOrder);
    m_imageCache.insert(id, image);
    const QString shown = currentId();
    // The shown photo is never the one dropped: it goes to the end and the next oldest goes.
    for (qsizetype spared = 0; m_imageCacheOrder.size() > kImageCacheCap && spared <= m_imageCacheOrder.size();) {
        const QString oldest = m_imageCacheOrder.takeFirst();
        if (!shown.isEmpty() && oldest == shown) {
            m_imageCacheOrder.append(oldest);
            ++spared;
            continue;
        }
        m_imageCache.remove(oldest);
    }
}

void PhotoViewerModel::storeOriginalData(const QByteArray &bytes, const QString &id)
{
    if (const auto old = m_originalDataCache.find(id); old != m_originalDataCache.end())
        m_originalDataBytes -= old->size();
    m_originalDataCache.insert(id, bytes);
    m_originalDataBytes += bytes.size();
    touch(id, m_originalDataOrder);
    const QString shown = currentId();
    for (qsizetype spared = 0; m_originalDataBytes > m_originalDataByteCap && m_originalDataOrder.size() >= 2
                               && spared <= m_originalDataOrder.size();) {
        const QString oldest = m_originalDataOrder.takeFirst();
        if (!shown.isEmpty() && oldest == shown) {
            m_originalDataOrder.append(oldest);
            ++spared;
            continue;
        }
        if (const auto entry = m_originalDataCache.find(oldest); entry != m_originalDataCache.end()) {
            m_originalDataBytes -= entry->size();
            m_originalDataCache.erase(entry);
        }
    }
}

void PhotoViewerModel::cancelPreloads()
{
    for (const auto &token : std::as_const(m_preloadTokens))
        token.cancel();
    m_preloadTokens.clear();
}

void PhotoViewerModel::preloadNeighbours()
{
    for (const int offset : kPreloadOffsets) {
        const qsizetype i = m_index + offset;
        if (i < 0 || i >= m_items.size())
            continue;
        const czk::FileItem item = m_items[i];
        if (czk::PreviewKinds::forItem(item) != czk::PreviewKind::image || m_imageCache.contains(item.id)
            || m_preloadTokens.contains(item.id) || !hasPickCode(item))
            continue;
        const platform::CancelToken token = m_workToken.child();
        m_preloadTokens.insert(item.id, token);
        [](QPointer<PhotoViewerModel> self, czk::FileItem item, platform::CancelToken token) -> QCoro::Task<void> {
            if (!self)
                co_return;
            auto picture = co_await self->preloadImage(item, *item.pickCode, token);
            if (!self || token.isCancelled())
                co_return;
            self->m_preloadTokens.remove(item.id);
            if (picture)
                self->cacheImage(*picture, item.id);
        }(QPointer<PhotoViewerModel>(this), item, token);
    }
}

QCoro::Task<std::optional<DecodedImage>> PhotoViewerModel::preloadImage(czk::FileItem item, QString pickCode,
                                                                         platform::CancelToken token)
{
    QPointer<PhotoViewerModel> self(this);
    if (m_shareId) {
        auto bytes = co_await shareOriginalData(item.id, pickCode, token);
        if (!self || !bytes)
            co_return std::nullopt;
        co_return co_await decodeBytes(*bytes);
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
        co_return co_await decodeBytes(*bytes);
    }
    if (const std::optional<QUrl> smaller = info.previewURL() ? info.previewURL() : info.thumbnailURL())
        co_return co_await fetchImage(*smaller, token);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> PhotoViewerModel::originalData(QString id, QUrl url, platform::CancelToken token)
{
    const platform::CancelToken work = m_workToken;
    co_return co_await awaitOriginal(
        id, [url, work] { return downloadBytes(getRequest(url), work); }, token);
}

QCoro::Task<std::optional<QByteArray>> PhotoViewerModel::shareOriginalData(QString id, QString pickCode, platform::CancelToken token)
{
    const platform::CancelToken work = m_workToken;
    czk::APIClient *api = &m_services.screen.api;
    czk::DownloadService *downloads = &m_services.downloads;
    const std::optional<QString> shareId = m_shareId;
    co_return co_await awaitOriginal(
        id,
        [api, downloads, pickCode, shareId, work]() -> QCoro::Task<std::optional<QByteArray>> {
            if (!shareId)
                return []() -> QCoro::Task<std::optional<QByteArray>> { co_return std::nullopt; }();
            return downloadSharedBytes(api, downloads, pickCode, *shareId, work);
        },
        token);
}

QCoro::Task<std::optional<QByteArray>> PhotoViewerModel::awaitOriginal(QString id,
                                                                       std::function<QCoro::Task<std::optional<QByteArray>>()> fetch,
                                                                       platform::CancelToken token)
{
    if (const auto cached = m_originalDataCache.find(id); cached != m_originalDataCache.end()) {
        touch(id, m_originalDataOrder);
        co_return *cached;
    }
    BytesTask task = m_originalDataInFlight.value(id);
    if (!task.isValid()) {
        // The download belongs to no asker: it runs to its end and stores what it got, so a
        // photo left early is complete when the user comes back.
        task = BytesTask([](QPointer<PhotoViewerModel> self, QString id,
                            std::function<QCoro::Task<std::optional<QByteArray>>()> fetch) -> QCoro::Task<std::optional<QByteArray>> {
            std::optional<QByteArray> bytes = co_await fetch();
            if (self) {
                self->m_originalDataInFlight.remove(id);
                if (bytes)
                    self->storeOriginalData(*bytes, id);
            }
            co_return bytes;
        }(QPointer<PhotoViewerModel>(this), id, std::move(fetch)));
        if (!task.isFinished())
            m_originalDataInFlight.insert(id, task);
    }
    try {
        co_return co_await task.result(token);
    } catch (...) {
        platform::logCaught("PhotoViewerModel: waiting for the original");
        co_return std::nullopt;
    }
}

// ---- thumbnails

void PhotoViewerModel::requestThumbnail(int row)
{
    if (row >= 0 && row < m_items.size())
        requestThumbnail(m_items[row]);
}

void PhotoViewerModel::requestThumbnail(const czk::FileItem &item)
{
    if (m_thumbCache.contains(item.id)) {
        touch(item.id, m_thumbOrder);
        return;
    }
    if (m_thumbTasks.contains(item.id) || !item.thumbURL)
        return;
    m_thumbTasks.insert(item.id);
    [](QPointer<PhotoViewerModel> self, QString id, QUrl url) -> QCoro::Task<void> {
        auto picture = co_await fetchImage(url);
        if (!self)
            co_return;
        self->m_thumbTasks.remove(id);
        if (!picture)
            co_return;
        self->publishThumbnail(id, picture->image);
    }(QPointer<PhotoViewerModel>(this), item.id, *item.thumbURL);
}

std::optional<QImage> PhotoViewerModel::thumbnail(const QString &id) const
{
    if (const auto found = m_thumbCache.find(id); found != m_thumbCache.end())
        return *found;
    return std::nullopt;
}

void PhotoViewerModel::publishThumbnail(const QString &id, const QImage &image)
{
    m_thumbCache.insert(id, image);
    PhotoViewerImageProvider::publish(m_viewerKey + QStringLiteral("/thumb/") + id, image);
    touch(id, m_thumbOrder);
    trimThumbnails();
    ++m_thumbSerial;
    emit thumbnailsChanged();
}

void PhotoViewerModel::trimThumbnails()
{
    qsizetype excess = m_thumbCache.size() - m_thumbWindowCap;
    while (excess > 0 && !m_thumbOrder.isEmpty()) {
        const QString oldest = m_thumbOrder.takeFirst();
        if (m_thumbCache.remove(oldest)) {
            PhotoViewerImageProvider::withdraw(m_viewerKey + QStringLiteral("/thumb/") + oldest);
            --excess;
        }
    }
}

// ---- navigation, zoom and slideshow

void PhotoViewerModel::showIndex(qsizetype index)
{
    stopLive();
    m_index = index;
    emit indexChanged();
    loadCurrent();
    requestMoreIfNeeded(int(index));
}

void PhotoViewerModel::select(int index)
{
    if (index < 0 || index >= m_items.size() || index == m_index)
        return;
    showIndex(index);
}

void PhotoViewerModel::showPrevious()
{
    if (m_index >= 1)
        select(int(m_index - 1));
}

void PhotoViewerModel::showNext()
{
    if (m_index < m_items.size() - 1)
        select(int(m_index + 1));
}

void PhotoViewerModel::requestMoreIfNeeded(int position)
{
    PhotoPane *followed = pane();
    if (!followed || usesPagedFileLists(m_services.screen.defaults))
        return;
    const auto &paneItems = followed->items();
    if (paneItems.size() >= followed->totalCount() || position < m_items.size() - kLoadMoreMargin || paneItems.isEmpty())
        return;
    followed->loadMoreIfNeeded(paneItems.last().id);
}

void PhotoViewerModel::zoomIn()
{
    double next = kZoomStops.last();
    for (const double stop : kZoomStops) {
        if (stop > m_scale + kZoomStopTolerance) {
            next = stop;
            break;
        }
    }
    setScale(next);
}

void PhotoViewerModel::zoomOut()
{
    double next = kZoomStops.first();
    for (auto it = kZoomStops.crbegin(); it != kZoomStops.crend(); ++it) {
        if (*it < m_scale - kZoomStopTolerance) {
            next = *it;
            break;
        }
    }
    setScale(next);
    if (m_scale <= 1.0 && !m_offset.isNull()) {
        m_offset = QPointF();
        emit transformChanged();
    }
}

void PhotoViewerModel::setScale(double scale)
{
    const double old = m_scale;
    m_scale = scale;
    if (old != 0 && old != scale)
        m_offset *= scale / old;
    emit transformChanged();
}

void PhotoViewerModel::setZoomPercent(int percent)
{
    setScale(std::clamp(percent / 100.0, kZoomStops.first(), kZoomStops.last()));
    if (m_scale <= 1.0 && !m_offset.isNull()) {
        m_offset = QPointF();
        emit transformChanged();
    }
}

void PhotoViewerModel::toggleViewMode()
{
    m_viewMode = m_viewMode == ViewMode::fit ? ViewMode::original : ViewMode::fit;
    m_scale = 1.0;
    m_offset = QPointF();
    emit transformChanged();
}

void PhotoViewerModel::rotateRight()
{
    m_rotation += 90;
    emit transformChanged();
}

void PhotoViewerModel::setOffset(QPointF offset)
{
    if (setIfChanged(m_offset, offset))
        emit transformChanged();
}

void PhotoViewerModel::startSlideshow()
{
    if (m_isSlideshow)
        return;
    m_isSlideshow = true;
    emit slideshowChanged();
    m_slideshowToken = platform::CancelToken();
    [](QPointer<PhotoViewerModel> self, std::shared_ptr<platform::Clock> clock, platform::CancelToken token) -> QCoro::Task<void> {
        try {
            for (;;) {
                co_await clock->sleep(kSlideshowStepSeconds, token);
                if (!self || token.isCancelled())
                    co_return;
                const qsizetype next = self->m_index < self->m_items.size() - 1 ? self->m_index + 1 : 0;
                if (next < self->m_items.size() && next != self->m_index)
                    self->showIndex(next);
            }
        } catch (...) {
            platform::logCaught("PhotoViewerModel: running the slideshow");
        }
    }(QPointer<PhotoViewerModel>(this), m_services.screen.clock, m_slideshowToken);
}

void PhotoViewerModel::stopSlideshow()
{
    m_slideshowToken.cancel();
    if (m_isSlideshow) {
        m_isSlideshow = false;
        emit slideshowChanged();
    }
}

// ---- live photos

bool PhotoViewerModel::isLivePhoto() const
{
    const auto item = currentItem();
    return item && item->ext.toLower() == QLatin1String("livp");
}

QString PhotoViewerModel::liveVideoFolder()
{
    // Made with mkdtemp: a fresh name that only this user may enter, removed at exit.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/quorvel-live-XXXXXX"));
    return folder.isValid() ? folder.path() : QString();
}

std::optional<QString> PhotoViewerModel::liveVideoPath(const QString &fileId)
{
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{1,128}")));
    const QString folder = liveVideoFolder();
    if (folder.isEmpty() || !plain.match(fileId).hasMatch())
        return std::nullopt;
    return QDir(folder).filePath(QStringLiteral("live-") + fileId + QStringLiteral(".mov"));
}

void PhotoViewerModel::playLive()
{
    if (m_shareId || !isLivePhoto())
        return;
    const czk::FileItem item = *currentItem();
    if (!hasPickCode(item))
        return;
    m_liveWantsPlay = true;
    if (const auto cached = m_liveVideoCache.find(item.id); cached != m_liveVideoCache.end()) {
        startLivePlayer(*cached);
        return;
    }
    if (m_isPreparingLive)
        return;
    m_isPreparingLive = true;
    emit liveChanged();
    runLiveFetch(item, *item.pickCode);
}

QCoro::Task<void> PhotoViewerModel::runLiveFetch(czk::FileItem item, QString pickCode)
{
    QPointer<PhotoViewerModel> self(this);
    const platform::CancelToken work = m_workToken;
    const auto fail = [self] {
        if (self) {
            self->m_isPreparingLive = false;
            emit self->liveChanged();
        }
    };
    czk::FileService::ImagePreviewWithCookies answer;
    try {
        czk::FileService service(m_services.screen.api);
        answer = co_await service.imagePreviewWithCookies(pickCode);
    } catch (...) {
        fail();
        co_return;
    }
    if (!self || !answer.info.sourceURL) {
        fail();
        co_return;
    }
    czk::URLRequest headers;
    headers.url = answer.info.sourceURL;
    m_services.downloads.applyHeaders(headers, answer.cookies.toStdMap());
    platform::HttpRequest request = getRequest(*answer.info.sourceURL);
    request.headers = headers.headers;
    const std::optional<QByteArray> archive = co_await downloadBytes(std::move(request), work);
    if (!self || !archive) {
        fail();
        co_return;
    }
    std::optional<QByteArray> video = co_await czk::runOnThreadPool([data = *archive] { return czk::FileService::livePhotoVideoData(data); });
    const std::optional<QString> path = liveVideoPath(item.id);
    if (!self || !video || !path) {
        fail();
        co_return;
    }
    if (!writeReplacing(*path, *video)) {
        fail();
        co_return;
    }
    m_liveVideoCache.insert(item.id, *path);
    if (m_liveWantsPlay && currentId() == item.id)
        startLivePlayer(*path);
    m_isPreparingLive = false;
    emit liveChanged();
}

void PhotoViewerModel::startLivePlayer(const QString &path)
{
    m_livePlayerURL = QUrl::fromLocalFile(path);
    emit liveChanged();
}

void PhotoViewerModel::stopLive()
{
    m_liveWantsPlay = false;
    if (!m_livePlayerURL.isEmpty()) {
        m_livePlayerURL.clear();
        emit liveChanged();
    }
}

// ---- operations

void PhotoViewerModel::loadExif()
{
    const auto item = currentItem();
    if (m_shareId || !item)
        return;
    if (const auto cached = m_exifCache.find(item->id); cached != m_exifCache.end()) {
        m_exifInfo = *cached;
        emit exifChanged();
        return;
    }
    [](QPointer<PhotoViewerModel> self, czk::APIClient *client, czk::FileItem item) -> QCoro::Task<void> {
        czk::PhotoExifInfo info;
        try {
            czk::FileService service(*client);
            info = co_await service.photoExif(item.id, item.sha1);
        } catch (...) {
            platform::logCaught("PhotoViewerModel: fetching the photo's EXIF");
            co_return;
        }
        if (!self)
            co_return;
        self->m_exifCache.insert(item.id, info);
        if (self->currentId() == item.id) {
            self->m_exifInfo = info;
            emit self->exifChanged();
        }
    }(QPointer<PhotoViewerModel>(this), &m_services.screen.api, *item);
}

void PhotoViewerModel::toggleStar()
{
    const auto item = currentItem();
    if (m_shareId || !item || m_starInFlight)
        return;
    m_starInFlight = true;
    [](QPointer<PhotoViewerModel> self, czk::APIClient *client, czk::FileItem item, bool starred) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            czk::FileService service(*client);
            co_await service.setStarred({item.id}, starred);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        self->m_starInFlight = false;
        if (failure) {
            self->setErrorMessage(messageOf(failure));
            co_return;
        }
        if (self->m_index >= 0 && self->m_index < self->m_items.size() && self->m_items[self->m_index].id == item.id) {
            self->m_items[self->m_index].isStarred = starred;
            emit self->itemsChanged();
        }
        if (PhotoPane *followed = self->pane())
            followed->showStarred(item.id, starred);
    }(QPointer<PhotoViewerModel>(this), &m_services.screen.api, *item, !item->isStarred);
}

bool PhotoViewerModel::deleteCurrent(std::function<void()> onEmpty)
{
    const auto item = currentItem();
    PhotoPane *followed = pane();
    if (m_shareId || !item || !followed)
        return false;
    if (!followed->deleteFromViewer(*item))
        return false;
    m_items.removeAt(m_index);
    emit itemsChanged();
    if (m_items.isEmpty()) {
        if (onEmpty)
            onEmpty();
        return true;
    }
    if (m_index >= m_items.size())
        m_index = m_items.size() - 1;
    emit indexChanged();
    loadCurrent();
    return true;
}

void PhotoViewerModel::downloadCurrent()
{
    const auto item = currentItem();
    if (!item || !hasPickCode(*item))
        return;
    if (!m_shareId) {
        m_services.screen.destinations.download(*item);
        return;
    }
    czk::APIClient *client = &m_services.screen.api;
    const QString pickCode = *item->pickCode;
    const QString shareId = *m_shareId;
    const QString name = item->name;
    const qint64 size = item->size;
    czk::DownloadEngine::Resolver resolver = [client, pickCode, shareId, name, size] {
        return resolveSharedDownload(client, pickCode, shareId, name, size);
    };
    m_services.screen.destinations.downloadResolved(std::move(resolver), pickCode, name, size, item->sha1);
}

void PhotoViewerModel::teardown()
{
    m_loadToken.cancel();
    stopSlideshow();
    stopLive();
    cancelPreloads();
    m_imageCache.clear();
    m_imageCacheOrder.clear();
    m_thumbCache.clear();
    m_thumbOrder.clear();
    m_thumbTasks.clear();
    PhotoViewerImageProvider::withdrawAll(m_viewerKey + QStringLiteral("/thumb/"));
    ++m_thumbSerial;
    emit thumbnailsChanged();
    m_workToken.cancel();
    m_workToken = platform::CancelToken();
    m_originalDataInFlight.clear();
    m_originalDataCache.clear();
    m_originalDataOrder.clear();
    m_originalDataBytes = 0;
}

} // namespace quorvel
