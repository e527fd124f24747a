#include "CoreZarnKit/preview/PreviewAssetCache.h"

#include "CoreZarnKit/preview/PreviewAssetError.h"
#include "CoreZarnKit/support/KitDefaults.h"
#include "platform/net/HttpExchange.h"
#include "platform/net/NetworkAccess.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <unordered_map>

namespace czk {

namespace {

const QString kPartialSuffix = QStringLiteral(".part");

} // namespace

// The bookkeeping that leases reach from any thread.
struct PreviewAssetCache::Book {
    struct Entry {
        qint64 size = 0;
        quint64 lastUse = 0;
        qint64 leases = 0;
    };
    std::mutex mutex;
    std::unordered_map<QString, Entry> entries;
    quint64 clock = 0;

    // Bytes of every entry; the caller holds the mutex.
    qint64 totalBytes() const
    {
        qint64 total = 0;
        for (const auto &entry : entries)
            total += entry.second.size;
        return total;
    }
};

std::shared_ptr<PreviewAssetCache> PreviewAssetCache::shared()
{
    static const std::shared_ptr<PreviewAssetCache> cache = std::make_shared<PreviewAssetCache>(
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/preview-assets"));
    return cache;
}

PreviewAssetCache::PreviewAssetCache(QString folder, qint64 capacityBytes)
    : m_folder(std::move(folder)), m_capacity(capacityBytes), m_book(std::make_shared<Book>())
{
    QDir().mkpath(m_folder);
    // Files left by an earlier run join in the order they were last written.
    QFileInfoList files = QDir(m_folder).entryInfoList(QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo &file : files) {
        if (file.fileName().endsWith(kPartialSuffix)) {
            QFile::remove(file.filePath());
            continue;
        }
        m_book->entries[file.fileName()] = {file.size(), ++m_book->clock, 0};
    }
}

PreviewAssetCache::~PreviewAssetCache() = default;

qint64 PreviewAssetCache::totalBytes() const
{
    std::lock_guard lock(m_book->mutex);
    return m_book->totalBytes();
}

QString PreviewAssetCache::fileNameFor(const PreviewAssetRequest &request) const
{
    // The key is hashed and the extension kept to letters and digits, so that no text of the
    // cloud can name a path outside the folder.
    QString ext;
    for (const QChar c : request.ext) {
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            ext += c.toLower();
    }
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(request.cacheKey.toUtf8(), QCryptographicHash::Sha1).toHex());
    return ext.isEmpty() ? hash : hash + QLatin1Char('.') + ext.left(16);
}

std::shared_ptr<PreviewAssetLease> PreviewAssetCache::lease(const QString &name, qint64 expectedSize)
{
    std::lock_guard lock(m_book->mutex);
    const auto found = m_book->entries.find(name);
    if (found == m_book->entries.end())
        return nullptr;
    const QString path = m_folder + QLatin1Char('/') + name;
    const QFileInfo file(path);
    if (!file.exists() || (expectedSize > 0 && file.size() != expectedSize)) {
        if (found->second.leases == 0) {
            QFile::remove(path);
            m_book->entries.erase(found);
        }
        return nullptr;
    }
    found->second.lastUse = ++m_book->clock;
    ++found->second.leases;
    std::weak_ptr<Book> book = m_book;
    return std::make_shared<PreviewAssetLease>(QUrl::fromLocalFile(path), [book, name] {
        if (auto held = book.lock()) {
            std::lock_guard lock(held->mutex);
            if (auto entry = held->entries.find(name); entry != held->entries.end())
                entry->second.leases = std::max<qint64>(0, entry->second.leases - 1);
        }
    });
}

QCoro::Task<std::shared_ptr<PreviewAssetLease>> PreviewAssetCache::acquire(PreviewAssetRequest request, SourceStep source,
                                                                            Progress progress, platform::CancelToken token)
{
    token.throwIfCancelled();
    const QString name = fileNameFor(request);
    if (auto held = lease(name, request.expectedSize))
        co_return held;

    auto running = m_downloads.find(name);
    if (running == m_downloads.end()) {
        const quint64 id = ++m_nextDownloadId;
        platform::SharedTask<void> task(download(name, std::move(source), std::move(progress), token));
        running = m_downloads.insert_or_assign(name, Download{id, task}).first;
    }
    const Download shared = running->second;
    auto forget = [this, &name, &shared] {
        if (auto found = m_downloads.find(name); found != m_downloads.end() && found->second.id == shared.id)
            m_downloads.erase(found);
    };
    try {
        co_await shared.task;
    } catch (...) {
        forget();
        throw;
    }
    forget();
    token.throwIfCancelled();
    // The fresh copy is leased whatever size was expected: the source named what to fetch.
    auto held = lease(name, 0);
    if (!held)
        throw PreviewAssetError::http(0);
    evictToCapacity();
    co_return held;
}

QCoro::Task<void> PreviewAssetCache::download(QString name, SourceStep source, Progress progress, platform::CancelToken token)
{
    const QString finalPath = m_folder + QLatin1Char('/') + name;
    const QString partialPath = finalPath + kPartialSuffix;
    PreviewAssetSource from = co_await source();
    bool refreshed = false;
    for (;;) {
        token.throwIfCancelled();
        if (from.fileSize > 0) {
            if (const auto free = availableDiskCapacity(m_folder); free && *free < from.fileSize)
                throw PreviewAssetError::insufficientDiskSpace();
        }
        auto file = std::make_shared<QFile>(partialPath);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw PreviewAssetError::insufficientDiskSpace();

        platform::HttpRequest http;
        http.url = from.request.url.value_or(QUrl());
        http.method = from.request.httpMethod;
        http.headers = from.request.headers;
        http.redirects = platform::RedirectMode::follow;
        http.idleTimeout = std::chrono::milliseconds(qint64(std::max(1.0, from.request.timeoutInterval) * 1000));
        qint64 received = 0;
        bool writeFailed = false;
        const qint64 total = from.fileSize;
        http.onData = [&](const QByteArray &piece) {
            if (writeFailed)
                return;
            if (file->write(piece) != piece.size()) {
                writeFailed = true;
                return;
            }
            received += piece.size();
            if (progress)
                progress(received, total);
        };
        platform::HttpResponse response;
        try {
            response = co_await platform::exchange(network(), std::move(http), token);
        } catch (...) {
            file->close();
            QFile::remove(partialPath);
            throw;
        }
        file->close();
        if (response.status == 403 && !refreshed) {
            refreshed = true;
            QFile::remove(partialPath);
            from = co_await source();
            continue;
        }
        if (response.status < 200 || response.status > 299) {
            QFile::remove(partialPath);
            throw PreviewAssetError::http(response.status);
        }
        if (writeFailed) {
            QFile::remove(partialPath);
            throw PreviewAssetError::insufficientDiskSpace();
        }
        QFile::remove(finalPath);
        if (!QFile::rename(partialPath, finalPath)) {
            QFile::remove(partialPath);
            throw PreviewAssetError::insufficientDiskSpace();
        }
        std::lock_guard lock(m_book->mutex);
        auto &entry = m_book->entries[name];
        entry.size = QFileInfo(finalPath).size();
        entry.lastUse = ++m_book->clock;
        co_return;
    }
}

void PreviewAssetCache::evictToCapacity()
{
    std::lock_guard lock(m_book->mutex);
    qint64 total = m_book->totalBytes();
    while (total > m_capacity) {
        auto oldest = m_book->entries.end();
        for (auto it = m_book->entries.begin(); it != m_book->entries.end(); ++it) {
            if (it->second.leases == 0 && (oldest == m_book->entries.end() || it->second.lastUse < oldest->second.lastUse))
                oldest = it;
        }
        if (oldest == m_book->entries.end())
            return;
        QFile::remove(m_folder + QLatin1Char('/') + oldest->first);
        total -= oldest->second.size;
        m_book->entries.erase(oldest);
    }
}

QNetworkAccessManager &PreviewAssetCache::network()
{
    if (!m_network)
        m_network = platform::makeNetworkAccessManager();
    return *m_network;
}

} // namespace czk
