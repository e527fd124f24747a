#pragma once

#include "CoreZarnKit/files/CachedFileList.h"
#include "CoreZarnKit/files/FileListCacheKey.h"

#include <QHash>
#include <QTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class SerialQueue;
}

namespace czk {

// The most recently listed pages of the signed-in user's folders, one per folder, sort field,
// direction and folders-first flag, kept in memory and in one JSON file per user
// ("fileListCache_<uid>.json" in the cache folder). At most kMaxPages pages stay after a
// store; the least recently used goes first.
//
// Lives on the main thread. Saves snapshot the state and encode and write it on the process's
// one cache queue ("quorvel.filelist.cache"), atomically; when saves pile up faster than the
// queue writes, only the latest state of the file is written. Load reads the file on that
// queue, so it sees every save queued before it. A missing, unreadable or undecodable
// file is an empty cache, replaced by the next save. Without a bound user (memory-only) the
// cache writes nothing.
//
// A page growing at its end (scroll mode's next chunk, `append`) is written at once only when
// the cache holds at least twice the entries it last wrote, when the page is complete, or with
// any other change; else the write waits kGrowthWriteDelayMs for more growth (and happens at the
// latest when the cache is bound to another user or destroyed). So a folder listed chunk by
// chunk costs at most about three times its final file in writes, however slowly it comes.
class FileListCache {
public:
    static constexpr int kMaxPages = 50;
    static constexpr int kGrowthWriteDelayMs = 5000;

    // Creates the folder (with its parents); failures are ignored.
    explicit FileListCache(QString directory);
    // Writes a growth still waiting.
    ~FileListCache();
    FileListCache(const FileListCache &) = delete;
    FileListCache &operator=(const FileListCache &) = delete;

    // Binds the cache to a user's file and reads it; with no user, memory-only. Never writes.
    void load(std::optional<qint64> userId);
    // The page, made most recently used; never writes the file.
    std::optional<CachedFileList> get(const FileListCacheKey &key);
    // Stores the page as the most recently used, evicts down to kMaxPages, saves.
    void put(const FileListCacheKey &key, CachedFileList page);
    // Adds the entries at the end of the stored page and takes the page's new count, path,
    // service time and save time; the page becomes the most recently used. False, changing
    // nothing, when no page is stored under the key. Costs in proportion to the entries added.
    bool append(const FileListCacheKey &key, const QList<FileItem> &items, qint64 totalCount,
                const QList<PathNode> &path, qint64 serverUtime, const QDateTime &savedAt);
    // Writes a growth still waiting now.
    void writeWaitingGrowth();
    // Removes every page of the folder; saves when one was removed.
    void invalidate(const QString &directoryId);
    // Applies the mutation to the first item with that id in every page of the folder; saves
    // when a page held it. Neither recency nor savedAt change.
    void updateItem(const QString &directoryId, const QString &itemId, const std::function<void(FileItem &)> &mutation);
    // Empties the cache and saves (an empty file for a bound user).
    void clear();

    const QString &directory() const { return m_directory; }
    // The bound user's file, or nothing in the memory-only state.
    const std::optional<QString> &filePath() const { return m_filePath; }
    qsizetype pageCount() const { return m_entries.size(); }
    // Key texts, least recently used first.
    const QStringList &order() const { return m_order; }

    // Blocks until every save queued so far has been written (tests and shutdown).
    static void flushQueue();
    // The name of a user's file.
    static QString fileName(qint64 userId);
    // Bytes written to cache files by this process so far, and the number of files written
    // (all caches).
    static qint64 bytesWritten();
    static qint64 filesWritten();

    struct PendingSave;

private:
    static platform::SerialQueue &queue();
    void touch(const QString &keyText);
    void evictIfNeeded();
    void save();
    qsizetype entryCount() const;

    QString m_directory;
    std::optional<QString> m_filePath;
    QHash<QString, CachedFileList> m_entries;
    QStringList m_order;
    // The latest state waiting for the queue, shared with the queued write of the bound file.
    mutable std::shared_ptr<PendingSave> m_pending;
    // The entries of the state last handed to the queue.
    qsizetype m_writtenEntries = 0;
    // A growth not yet written, and the timer that writes it.
    bool m_growthWaiting = false;
    std::unique_ptr<QTimer> m_growthTimer;
};

} // namespace czk
