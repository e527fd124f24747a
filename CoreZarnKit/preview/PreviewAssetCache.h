#pragma once

#include "CoreZarnKit/preview/PreviewAssetLease.h"
#include "CoreZarnKit/preview/PreviewAssetRequest.h"
#include "CoreZarnKit/preview/PreviewAssetSource.h"
#include "platform/async/CancelToken.h"
#include "platform/async/SharedTask.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>

class QNetworkAccessManager;

namespace czk {

// The process-wide cache of downloaded preview files (book files among them) in one folder,
// with a byte capacity and least-recently-used eviction of the files nobody leases. A file is
// fetched once per key at a time; callers asking for the same key share that download.
// Lives on the main thread; leases may be released on any thread.
class PreviewAssetCache {
public:
    using SourceStep = std::function<QCoro::Task<PreviewAssetSource>()>;
    // Bytes received, bytes in all (the source's size; 0 or less when unknown).
    using Progress = std::function<void(qint64, qint64)>;

    static constexpr qint64 kDefaultCapacityBytes = qint64(2) * 1024 * 1024 * 1024;

    // The one cache of the program, in "preview-assets" under the user's cache folder.
    static std::shared_ptr<PreviewAssetCache> shared();

    explicit PreviewAssetCache(QString folder, qint64 capacityBytes = kDefaultCapacityBytes);
    ~PreviewAssetCache();
    PreviewAssetCache(const PreviewAssetCache &) = delete;
    PreviewAssetCache &operator=(const PreviewAssetCache &) = delete;

    // A lease on a complete local copy. A valid copy (present, and of the expected size when
    // one is given) is leased without calling `source`; otherwise `source` names the download,
    // and once more when the server refuses that address with HTTP 403. Throws the errors of
    // `source`, PreviewAssetError (http, insufficientDiskSpace), platform::NetworkError and,
    // when the token is cancelled, platform::CancellationError.
    QCoro::Task<std::shared_ptr<PreviewAssetLease>> acquire(PreviewAssetRequest request, SourceStep source,
                                                            Progress progress, platform::CancelToken token = {});

    const QString &folder() const { return m_folder; }
    // Bytes held in all.
    qint64 totalBytes() const;

private:
    struct Book;

    QString fileNameFor(const PreviewAssetRequest &request) const;
    std::shared_ptr<PreviewAssetLease> lease(const QString &name, qint64 expectedSize);
    QCoro::Task<void> download(QString name, SourceStep source, Progress progress, platform::CancelToken token);
    void evictToCapacity();
    QNetworkAccessManager &network();

    QString m_folder;
    qint64 m_capacity;
    std::shared_ptr<Book> m_book;
    struct Download {
        quint64 id = 0;
        platform::SharedTask<void> task;
    };
    std::map<QString, Download> m_downloads;
    quint64 m_nextDownloadId = 0;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace czk
