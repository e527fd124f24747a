#include "CoreZarnKit/ebook/EbookService.h"

#include "CoreZarnKit/ebook/CbzParser.h"
#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/ebook/EbookParserFactory.h"
#include "CoreZarnKit/support/KitDefaults.h"
#include "CoreZarnKit/support/ThreadPoolRun.h"

#include <QThreadPool>

namespace czk {

namespace {

constexpr double kDownloadTimeoutSeconds = 60;

// Books are parsed on threads of the service's own that the program keeps (two: a book still
// being parsed for a reader closed meanwhile holds up no other): a parse on the shared pool's
// changing threads left each new thread's heap and caches behind with every book opened. Never
// destroyed, as the transfers' pool: a parse must not hold up the end of the process.
QThreadPool *parseThreads()
{
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(2);
        made->setExpiryTimeout(-1);
        return made;
    }();
    return pool;
}

} // namespace

EbookService::EbookService(std::shared_ptr<DownloadAddressSource> downloadService, std::shared_ptr<PreviewAssetCache> cache)
    : m_log(KitLog::make(KitLog::kEbookServiceCategory)), m_downloadService(std::move(downloadService)), m_cache(std::move(cache))
{
}

PreviewAssetCache::SourceStep EbookService::sourceStep(const QString &pickCode, qint64 maxBytes)
{
    return [this, pickCode, maxBytes]() { return makeSource(pickCode, maxBytes); };
}

QCoro::Task<PreviewAssetSource> EbookService::makeSource(QString pickCode, qint64 maxBytes)
{
    const DownloadInfo info = co_await m_downloadService->downloadInfo(pickCode);
    if (info.fileSize > 0 && info.fileSize > maxBytes)
        throw EbookParseError::tooLarge(QStringLiteral("文件过大"));
    PreviewAssetSource source;
    source.request.url = info.url;
    source.request.timeoutInterval = kDownloadTimeoutSeconds;
    m_downloadService->applyHeaders(source.request, info.cdnCookies);
    source.fileSize = info.fileSize;
    co_return source;
}

QCoro::Task<EbookService::Loaded> EbookService::loadContent(PreviewAssetRequest request, qint64 maxBytes, QString fileName,
                                                           PreviewAssetCache::Progress progress, platform::CancelToken token)
{
    const bool imageBook = request.ext.toLower() == u"cbz";
    std::shared_ptr<EbookParsing> parser;
    if (!imageBook) {
        parser = EbookParserFactory::parser(request.ext);
        if (!parser)
            throw EbookParseError::unsupportedFormat(request.ext);
    }
    std::shared_ptr<PreviewAssetLease> lease =
        co_await m_cache->acquire(request, sourceStep(request.cacheKey, maxBytes), std::move(progress), token);

    const QString path = lease->path();
    if (imageBook) {
        // The book keeps the lease. The worker only borrows it, so that a failed parse leaves
        // this task's reference as the last one.
        std::weak_ptr<PreviewAssetLease> borrowed = lease;
        std::shared_ptr<EbookImageBook> book = co_await runOnThreadPool(
            [path, borrowed, fileName] { return CbzParser().parse(path, borrowed.lock(), fileName); }, parseThreads());
        co_return Loaded{EbookContent::images(std::move(book)), std::move(lease)};
    }
    EbookDocument document;
    try {
        document = co_await runOnThreadPool(
            [parser, path, fileName] {
                EbookDocument parsed = parser->parse(path, fileName);
                parsed.fillTocProgress();
                return parsed;
            },
            parseThreads());
    } catch (...) {
        lease.reset();
        throw;
    }
    co_return Loaded{EbookContent::text(std::move(document)), std::move(lease)};
}

QCoro::Task<std::shared_ptr<PreviewAssetLease>> EbookService::acquirePDF(PreviewAssetRequest request, qint64 maxBytes,
                                                                          PreviewAssetCache::Progress progress, platform::CancelToken token)
{
    co_return co_await m_cache->acquire(request, sourceStep(request.cacheKey, maxBytes), std::move(progress), token);
}

} // namespace czk
