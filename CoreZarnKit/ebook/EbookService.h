#pragma once

#include "CoreZarnKit/download/DownloadAddressSource.h"
#include "CoreZarnKit/ebook/EbookContent.h"
#include "CoreZarnKit/preview/PreviewAssetCache.h"
#include "platform/async/CancelToken.h"
#include "platform/log/Logger.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <utility>

namespace czk {

// Opens a book of the cloud drive: makes sure a complete copy sits in the preview asset
// cache (fetching a fresh address from the download addressing when it must be downloaded),
// then parses it off the main thread. Every success hands back the lease on the cached file,
// which the caller keeps while the book is open. Holds no state between calls. Main thread.
class EbookService {
public:
    // The limit the reader passes: 500 MiB.
    static constexpr qint64 kReaderMaxBytes = 524'288'000;

    EbookService(std::shared_ptr<DownloadAddressSource> downloadService, std::shared_ptr<PreviewAssetCache> cache);

    struct Loaded {
        EbookContent content;
        std::shared_ptr<PreviewAssetLease> lease;
    };

    // The book's content and the lease. An extension without a parser fails with
    // EbookParseError::unsupportedFormat before anything is fetched; parse errors come after
    // the lease was released. `maxBytes` bounds what may be downloaded (a cached copy opens
    // whatever its size).
    QCoro::Task<Loaded> loadContent(PreviewAssetRequest request, qint64 maxBytes, QString fileName,
                                    PreviewAssetCache::Progress progress, platform::CancelToken token = {});
    // Only the lease on the cached file (PDF books, which the reader opens itself).
    QCoro::Task<std::shared_ptr<PreviewAssetLease>> acquirePDF(PreviewAssetRequest request, qint64 maxBytes,
                                                               PreviewAssetCache::Progress progress, platform::CancelToken token = {});
    // The download of a file: a fresh address with its headers; "文件过大" when the service
    // reports more than maxBytes.
    QCoro::Task<PreviewAssetSource> makeSource(QString pickCode, qint64 maxBytes);

private:
    PreviewAssetCache::SourceStep sourceStep(const QString &pickCode, qint64 maxBytes);

    platform::Logger m_log;
    std::shared_ptr<DownloadAddressSource> m_downloadService;
    std::shared_ptr<PreviewAssetCache> m_cache;
};

} // namespace czk
