/*
 * Loads the file at the current index of a list for preview and turns the outcome into one view
 * state. load() cancels the previous load, raises the generation number, clears the content and
 * starts run(), which refuses kinds not shown here, resolves a stream address for audio, or goes
 * through the asset cache for images, PDFs and text. After waiting, a load checks that the model
 * still exists and that its generation is current before it stores a result. contentView() derives
 * what to show from the loading flag, the error and the content that is set.
 */
#include "Quorvel/features/preview/PreviewViewModel.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/download/DownloadAddressSource.h"
#include "CoreZarnKit/download/DownloadService.h"
#include "CoreZarnKit/fileops/DocumentPreviewService.h"
#include "CoreZarnKit/support/ThreadPoolRun.h"
#include "CoreZarnKit/preview/PreviewAssetError.h"
#include "CoreZarnKit/preview/PreviewText.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/components/ImageDecoding.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/async/ThreadContext.h"
#include "platform/log/LogCaught.h"

#include <QFile>
#include <QPdfDocument>
#include <QPointer>

#include <algorithm>

namespace quorvel {

namespace {

const QString kMissingPickCode = QStringLiteral("无法预览：缺少提取码");

// No value means no limit: load() then skips the size check, as it does for audio.
std::optional<qint64> inlineLimit(czk::PreviewKind kind)
{
    switch (kind) {
    case czk::PreviewKind::image:
        return PreviewViewModel::kImageLimitBytes;
    case czk::PreviewKind::pdf:
    case czk::PreviewKind::text:
        return PreviewViewModel::kDocumentLimitBytes;
    default:
        return std::nullopt;
    }
}

// The whole file, mapped by the system where it can.
QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    // The QByteArray copies the mapped bytes, so they outlive the QFile, whose destructor ends the
    // mapping. When map() returns null, the file is read the ordinary way.
    if (uchar *mapped = file.map(0, file.size()))
        return QByteArray(reinterpret_cast<const char *>(mapped), qsizetype(file.size()));
    return file.readAll();
}

} // namespace

// An index outside the list moves to the nearest end: 9 in a list of five becomes 4. For an empty
// list it is 0, and currentItem() returns nothing. m_index is computed from m_items, so m_items
// must be declared before it in the class.
PreviewViewModel::PreviewViewModel(Services services, QList<czk::FileItem> items, qsizetype index, std::optional<QString> shareId,
                                   QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_items(std::move(items)),
      m_index(std::clamp<qsizetype>(index, 0, std::max<qsizetype>(m_items.size() - 1, 0))), m_shareId(std::move(shareId))
{
    // The error's text is made when errorMessage() is called, so after a language change it is
    // enough to announce the content again for the view to fetch the new wording.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        if (m_errorMessage)
            emit contentChanged();
    });
}

std::optional<QString> PreviewViewModel::errorMessage() const
{
    if (!m_errorMessage)
        return std::nullopt;
    return m_errorMessage->text();
}

PreviewViewModel::~PreviewViewModel()
{
    // Asks work still running for this model to end; a load that resumes later finds its QPointer
    // null and leaves.
    m_loadToken.cancel();
}

PreviewViewModel::Services PreviewViewModel::servicesOf(czk::APIClient &api, czk::DownloadService &downloads,
                                                        AppEvents &events)
{
    Services services;
    services.events = &events;
    // The empty deleter means this pointer does not own the download service. As the client and
    // the events are held by raw pointer too, all three must outlive the returned Services and the
    // calls started through it.
    services.addresses = std::shared_ptr<czk::DownloadAddressSource>(&downloads, [](czk::DownloadAddressSource *) {});
    czk::APIClient *client = &api;
    services.shareAddress = [client](QString pickCode, QString shareId) -> QCoro::Task<czk::ShareDownloadAddress> {
        czk::FamilyShareService share(*client);
        co_return co_await share.downloadURL(pickCode, shareId);
    };
    services.reportOpen = [client](QString pickCode) {
        // The inner lambda captures nothing and takes the client and the code as parameters, which
        // are kept in the coroutine's frame. Captures would live in the temporary lambda object,
        // which is gone once the call has suspended and returned. Nobody awaits this task, so its
        // failure is caught and logged here.
        [](czk::APIClient *c, QString code) -> QCoro::Task<void> {
            czk::DocumentPreviewService reports(*c);
            try {
                co_await reports.reportBehavior(code);
            } catch (...) {
                platform::logCaught("PreviewViewModel：上报打开");
            }
        }(client, std::move(pickCode));
    };
    services.cache = czk::PreviewAssetCache::shared();
    return services;
}

std::optional<czk::FileItem> PreviewViewModel::currentItem() const
{
    if (m_index >= 0 && m_index < m_items.size())
        return m_items[m_index];
    return std::nullopt;
}

QString PreviewViewModel::positionText() const
{
    if (m_items.isEmpty())
        return {};
    // Counted from one: index 2 in a list of five reads "3 / 5".
    return QStringLiteral("%1 / %2").arg(m_index + 1).arg(m_items.size());
}

bool PreviewViewModel::canOpenInReader() const
{
    const auto item = currentItem();
    if (!item)
        return false;
    const QString ext = item->ext.toLower();
    return ext == QStringLiteral("pdf") || ext == QStringLiteral("txt");
}

QString PreviewViewModel::currentName() const
{
    const auto item = currentItem();
    if (!item)
        return {};
    return stripLineBreaks(item->name);
}

QString PreviewViewModel::currentId() const
{
    const auto item = currentItem();
    return item ? item->id : QString();
}

QString PreviewViewModel::progressText() const
{
    if (!m_loadProgress || m_loadProgress->second <= 0)
        return {};
    return formatFileSize(m_loadProgress->first) + QStringLiteral(" / ") + formatFileSize(m_loadProgress->second);
}

// The order of the checks decides: loading hides an error, and an error hides content. A kind
// whose content is not set gives none.
PreviewViewModel::ContentView PreviewViewModel::contentView() const
{
    if (m_isLoading)
        return ContentView::loading;
    if (m_errorMessage)
        return ContentView::error;
    const auto item = currentItem();
    if (!item)
        return ContentView::hint;
    switch (czk::PreviewKinds::forItem(*item)) {
    case czk::PreviewKind::image:
        return m_image.isNull() ? ContentView::none : ContentView::image;
    case czk::PreviewKind::audio:
        return m_audioStream ? ContentView::audio : ContentView::none;
    case czk::PreviewKind::pdf:
        return m_pdfDocument ? ContentView::pdf : ContentView::none;
    case czk::PreviewKind::text: {
        const QString ext = item->ext.toLower();
        // loadCached() sets m_text only for Markdown up to kMarkdownLimitBytes. A larger Markdown
        // file has just its file URL and so falls through to plainText.
        if (m_text && (ext == QStringLiteral("md") || ext == QStringLiteral("markdown")))
            return ContentView::markdown;
        return m_textFileURL ? ContentView::plainText : ContentView::none;
    }
    case czk::PreviewKind::video:
    case czk::PreviewKind::book:
    case czk::PreviewKind::unsupported:
        return ContentView::hint;
    }
    return ContentView::none;
}

QString PreviewViewModel::contentViewName() const
{
    switch (contentView()) {
    case ContentView::loading: return QStringLiteral("loading");
    case ContentView::error: return QStringLiteral("error");
    case ContentView::hint: return QStringLiteral("hint");
    case ContentView::image: return QStringLiteral("image");
    case ContentView::audio: return QStringLiteral("audio");
    case ContentView::pdf: return QStringLiteral("pdf");
    case ContentView::markdown: return QStringLiteral("markdown");
    case ContentView::plainText: return QStringLiteral("plainText");
    case ContentView::none: return QStringLiteral("none");
    }
    return QStringLiteral("none");
}

QString PreviewViewModel::hintText() const
{
    if (contentView() != ContentView::hint)
        return {};
    const auto item = currentItem();
    // An empty list is worded like an unsupported kind. Once load() has run for these kinds, the
    // same sentences come from run() as an error, which contentView() puts before the hint.
    switch (item ? czk::PreviewKinds::forItem(*item) : czk::PreviewKind::unsupported) {
    case czk::PreviewKind::video:
        return QStringLiteral("请使用视频播放器打开视频文件");
    case czk::PreviewKind::book:
        return QStringLiteral("请使用阅读器打开电子书");
    default:
        return QStringLiteral("暂不支持预览此类型");
    }
}

QObject *PreviewViewModel::pdfDocumentObject() const
{
    return m_pdfDocument.get();
}

int PreviewViewModel::pdfPageCount() const
{
    return m_pdfDocument ? m_pdfDocument->pageCount() : 0;
}

QVariantMap PreviewViewModel::audioHeaders() const
{
    QVariantMap headers;
    // fromLatin1 turns each byte into one character, so no byte of a header is lost. Without a
    // stream the map is empty.
    if (m_audioStream)
        for (const auto &[name, value] : m_audioStream->headers)
            headers.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    return headers;
}

void PreviewViewModel::setVipGuide(std::optional<MembershipGuideConfig> guide)
{
    if (m_vipGuide == guide)
        return;
    m_vipGuide = std::move(guide);
    emit vipGuideChanged();
}

QString PreviewViewModel::vipGuideSecondary() const
{
    return m_vipGuide && m_vipGuide->secondary ? m_vipGuide->secondary->title : QString();
}

void PreviewViewModel::vipGuideBuy(bool primary)
{
    if (!m_vipGuide)
        return;
    // Copied before setVipGuide() clears the guide it is read from. A secondary choice without a
    // secondary entry falls back to the primary anchor. The guide is already closed when the
    // purchase signal goes out.
    const std::optional<QString> anchor =
        primary || !m_vipGuide->secondary ? m_vipGuide->primary.anchor : m_vipGuide->secondary->anchor;
    setVipGuide(std::nullopt);
    if (m_services.events)
        emit m_services.events->vipPurchaseRequested(anchor);
}

void PreviewViewModel::vipGuideClose()
{
    setVipGuide(std::nullopt);
}

void PreviewViewModel::next()
{
    if (m_index + 1 < m_items.size()) {
        // indexChanged goes out before load(), so its receivers see the new index while the old
        // content is still set. At the last item nothing happens, and a running load goes on.
        ++m_index;
        emit indexChanged();
        load();
    }
}

void PreviewViewModel::previous()
{
    if (m_index >= 1) {
        --m_index;
        emit indexChanged();
        load();
    }
}

// The document and the file URL come from the leased file, so the lease is let go after them.
// Error, progress and the loading flag are left to the caller.
void PreviewViewModel::clearContent()
{
    m_audioStream.reset();
    m_image = QImage();
    m_pdfDocument.reset();
    m_text.reset();
    m_textFileURL.reset();
    m_assetLease.reset();
}

void PreviewViewModel::load()
{
    m_loadToken.cancel();
    // The new load needs a token of its own, as the old one is already cancelled. The generation
    // number covers what cancelling cannot: a result that arrives anyway is recognised as out of
    // date.
    m_loadToken = platform::CancelToken();
    const quint64 generation = ++m_generation;
    clearContent();
    m_loadProgress.reset();
    m_errorMessage.reset();

    const auto item = currentItem();
    if (!item || !item->pickCode) {
        m_errorMessage = UiText::key(kMissingPickCode);
        emit contentChanged();
        return;
    }
    const czk::PreviewKind kind = czk::PreviewKinds::forItem(*item);
    const qint64 size = item->size;
    // Checked against the listed size, before any address is requested. A file exactly at the
    // limit still loads.
    if (const auto limit = inlineLimit(kind); limit && size > *limit) {
        m_errorMessage = UiText::format(QStringLiteral("文件较大（%@），请下载后查看"), formatFileSize(size));
        emit contentChanged();
        return;
    }
    // Must be set before run(): a QCoro task starts at once, so for a video run() has already
    // refused the file and cleared the flag when the call returns. Set afterwards, the flag would
    // stay on.
    m_isLoading = true;
    if (size >= kProgressFloorBytes)
        m_loadProgress = std::make_pair(qint64(0), size);
    emit contentChanged();
    run(generation, kind, size, *item->pickCode, *item, m_loadToken);
}

QCoro::Task<void> PreviewViewModel::run(quint64 generation, czk::PreviewKind kind, qint64 size, QString pickCode, czk::FileItem item,
                                        platform::CancelToken token)
{
    // Needs no generation check, because the refusals happen before run() first suspends, while
    // load() is still on the stack.
    const auto refuse = [this](const QString &text) {
        m_errorMessage = UiText::key(text);
        m_isLoading = false;
        emit contentChanged();
    };
    switch (kind) {
    case czk::PreviewKind::video:
        refuse(QStringLiteral("请使用视频播放器打开视频文件"));
        co_return;
    case czk::PreviewKind::book:
        refuse(QStringLiteral("请使用阅读器打开电子书"));
        co_return;
    case czk::PreviewKind::unsupported:
        refuse(QStringLiteral("暂不支持预览此类型"));
        co_return;
    case czk::PreviewKind::audio: {
        QPointer<PreviewViewModel> self(this);
        try {
            AudioStream stream = co_await streamAddress(m_services, m_shareId, pickCode);
            // During the wait the user may have moved to another file or closed the preview. The
            // pointer is tested first, since isCurrent() needs a living model.
            if (!self || !self->isCurrent(generation))
                co_return;
            m_audioStream = std::move(stream);
            m_isLoading = false;
            emit contentChanged();
        } catch (...) {
            if (self)
                self->fail(generation, std::current_exception());
        }
        co_return;
    }
    case czk::PreviewKind::image:
    case czk::PreviewKind::pdf:
    case czk::PreviewKind::text:
        co_await loadCached(generation, kind, size, std::move(pickCode), std::move(item), std::move(token));
        co_return;
    }
}

QCoro::Task<void> PreviewViewModel::loadCached(quint64 generation, czk::PreviewKind kind, qint64 size, QString pickCode,
                                               czk::FileItem item, platform::CancelToken token)
{
    QPointer<PreviewViewModel> self(this);
    try {
        const czk::PreviewAssetRequest request{pickCode, item.ext, size};
        // The cache may call this when the model is gone, so it holds a QPointer and then ends as
        // a cancellation. resolveSource() receives copies of the services, the share and the pick
        // code, and does not need the model from there on.
        czk::PreviewAssetCache::SourceStep resolver = [self, pickCode]() -> QCoro::Task<czk::PreviewAssetSource> {
            if (!self)
                throw platform::CancellationError();
            co_return co_await resolveSource(self->m_services, self->m_shareId, pickCode);
        };
        czk::PreviewAssetCache::Progress progress;
        if (size >= kProgressFloorBytes) {
            // Reports come on the transfer's thread; the model is reached on its own.
            QPointer<QObject> home(platform::currentThreadContext());
            progress = [self, home, generation](qint64 received, qint64 total) {
                platform::postTo(home.data(), [self, generation, received, total] {
                    // The report was queued, so by now the load may have ended or been replaced;
                    // such a late report is dropped instead of bringing back a progress display.
                    if (self && self->isCurrent(generation) && self->m_isLoading) {
                        self->m_loadProgress = std::make_pair(received, total);
                        emit self->contentChanged();
                    }
                });
            };
        }
        std::shared_ptr<czk::PreviewAssetLease> lease = co_await m_services.cache->acquire(request, resolver, progress, token);
        if (!self || !self->isCurrent(generation))
            co_return;
        // Kept as a member so that the lease lasts as long as the content made from its path.
        // m_isLoading stays set, so the view still shows loading, now without progress, while the
        // file is decoded.
        m_assetLease = lease;
        m_loadProgress.reset();
        emit contentChanged();
        const QString path = lease->path();

        if (kind == czk::PreviewKind::image) {
            // Reading and decoding can take long, so they leave this thread. The lambda captures
            // only the path and never touches the model, which may be destroyed meanwhile.
            DecodedImage decoded = co_await czk::runOnThreadPool([path] {
                auto picture = decodeImage(readWhole(path));
                if (!picture)
                    throw czk::APIError::decoding(czk::AppLanguageBundle::localized(QStringLiteral("图片数据无法解析")));
                return std::move(*picture);
            });
            if (!self || !self->isCurrent(generation))
                co_return;
            m_image = decoded.image;
        } else if (kind == czk::PreviewKind::pdf) {
            auto document = std::make_unique<QPdfDocument>();
            // A document that opens but has no pages counts as unreadable too.
            if (document->load(path) != QPdfDocument::Error::None || document->pageCount() <= 0)
                throw czk::APIError::decoding(czk::AppLanguageBundle::localized(QStringLiteral("PDF 数据无法解析")));
            m_pdfDocument = std::move(document);
            // Opening is reported for files outside a share only. The report is not awaited, so it
            // neither delays the preview nor makes it fail.
            if (!m_shareId && m_services.reportOpen)
                m_services.reportOpen(pickCode);
        } else {
            const QString ext = item.ext.toLower();
            if ((ext == QStringLiteral("md") || ext == QStringLiteral("markdown")) && size <= kMarkdownLimitBytes) {
                QString text = co_await czk::runOnThreadPool([path] { return czk::decodePreviewText(readWhole(path)); });
                if (!self || !self->isCurrent(generation))
                    co_return;
                m_text = std::move(text);
            }
            // Set for Markdown as well: it is what contentView() falls back on when the file was
            // too large to decode into m_text.
            m_textFileURL = lease->url();
            if (ext == QStringLiteral("txt") && !m_shareId && m_services.reportOpen)
                m_services.reportOpen(pickCode);
        }
        m_isLoading = false;
        emit contentChanged();
    } catch (...) {
        if (self)
            self->fail(generation, std::current_exception());
    }
}

// Services is taken by value so that its function objects and shared pointers live in this
// coroutine's frame across the waits. A reference into the model would dangle if the model were
// destroyed meanwhile.
QCoro::Task<czk::PreviewAssetSource> PreviewViewModel::resolveSource(Services services, std::optional<QString> shareId,
                                                                   QString pickCode)
{
    czk::PreviewAssetSource source;
    if (shareId) {
        const czk::ShareDownloadAddress address = co_await services.shareAddress(pickCode, *shareId);
        source.request.url = address.url;
        source.request.timeoutInterval = 60;
        services.addresses->applyHeaders(source.request, std::map<QString, QString>(address.cookies.toStdMap()));
        source.fileSize = 0;
    } else {
        const czk::DownloadInfo info = co_await services.addresses->downloadInfo(pickCode);
        source.request.url = info.url;
        source.request.timeoutInterval = 60;
        services.addresses->applyHeaders(source.request, info.cdnCookies);
        source.fileSize = info.fileSize;
    }
    co_return source;
}

// Makes the same choice between share and own address as resolveSource(), but returns the URL and
// headers for a player to open itself, so audio does not pass through the asset cache.
QCoro::Task<PreviewViewModel::AudioStream> PreviewViewModel::streamAddress(Services services, std::optional<QString> shareId,
                                                                         QString pickCode)
{
    czk::URLRequest request;
    if (shareId) {
        const czk::ShareDownloadAddress address = co_await services.shareAddress(pickCode, *shareId);
        request.url = address.url;
        services.addresses->applyHeaders(request, std::map<QString, QString>(address.cookies.toStdMap()));
    } else {
        const czk::DownloadInfo info = co_await services.addresses->downloadInfo(pickCode);
        request.url = info.url;
        services.addresses->applyHeaders(request, info.cdnCookies);
    }
    AudioStream stream;
    // A missing address becomes an empty URL, which PreviewAudioPlayer::reopen() does not open.
    stream.url = request.url.value_or(QUrl());
    for (const auto &[name, value] : request.headers)
        stream.headers[name] = value;
    co_return stream;
}

void PreviewViewModel::fail(quint64 generation, std::exception_ptr error)
{
    // A superseded load leaves the newer one alone: no text, no end of its loading state.
    if (!isCurrent(generation))
        return;
    // A cancellation ends the loading without a message; load() has already removed the previous
    // one.
    if (!platform::isCancellation(error)) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &) {
            // The cache's own failures read in the language of now; the rest as every screen
            // shows them.
            m_errorMessage = UiText::composed([error] {
                // Runs whenever the text is composed; the captured exception_ptr keeps the
                // exception alive until then. Handlers are tried in order, so the specific type
                // has to stand before std::exception.
                try {
                    std::rethrow_exception(error);
                } catch (const czk::PreviewAssetError &e) {
                    return e.errorDescription();
                } catch (const std::exception &e) {
                    return errorText(e);
                }
            });
        } catch (...) {
        }
    }
    m_isLoading = false;
    emit contentChanged();
}

void PreviewViewModel::stop()
{
    m_loadToken.cancel();
    // The cancelled work may still deliver a result or an error. With the number raised, the
    // isCurrent() checks discard either one, so nothing is stored after the stop.
    ++m_generation;
    m_audioStream.reset();
    m_pdfDocument.reset();
    m_textFileURL.reset();
    m_assetLease.reset();
    emit contentChanged();
}

void PreviewViewModel::cancelLoading()
{
    m_loadToken.cancel();
    // Makes the cancelled load out of date, so that fail() returns early for it and a result that
    // still arrives cannot replace the message set below.
    ++m_generation;
    m_isLoading = false;
    m_loadProgress.reset();
    m_errorMessage = UiText::key(QStringLiteral("已取消加载"));
    emit contentChanged();
}

} // namespace quorvel
