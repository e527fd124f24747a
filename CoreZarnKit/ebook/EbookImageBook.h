#pragma once

#include "CoreZarnKit/ebook/ZipArchive.h"
#include "CoreZarnKit/preview/PreviewAssetLease.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace czk {

// A comic book: its page images, read from the archive (its file) on demand, with the five pages
// loaded most recently kept in memory. Holds the lease on the cached file for its whole life.
// Shared (std::shared_ptr) and safe to read from several threads at once.
//
// What it keeps counts against the budget of the reader that shows it, beside the decoded
// pictures: the reader trims the kept pages to what its budget leaves (keepWithin) and drops a
// page it cannot decode (forget).
class EbookImageBook {
public:
    static constexpr qsizetype kCachedPages = 5;
    // The most one page's file may take as stored, in bytes: a page that declares more is
    // refused before it is read (a real page's file is a few megabytes; one that inflates to
    // hundreds is a crafted archive, not a picture).
    static constexpr qint64 kMaxPageBytes = qint64(64) << 20;

    EbookImageBook(QString title, QStringList names, ZipArchive archive, std::shared_ptr<PreviewAssetLease> lease);

    const QString &title() const { return m_title; }
    qint64 pageCount() const { return m_names.size(); }
    const QStringList &names() const { return m_names; }
    const ZipArchive &archive() const { return m_archive; }
    const std::shared_ptr<PreviewAssetLease> &lease() const { return m_lease; }

    // The encoded image of page `index` as stored, or none (outside the book, damaged or
    // empty entry). Any thread.
    std::optional<QByteArray> pageData(qint64 index) const;
    // The first `bytes` bytes of page `index`'s file, read for them alone and not kept: what a
    // picture's header says of it before the page is read. None as pageData() gives none.
    std::optional<QByteArray> pageHead(qint64 index, qint64 bytes) const;
    // Whether page `index` declares more than kMaxPageBytes (pageData() refuses it). Reads
    // nothing.
    bool isTooLarge(qint64 index) const;
    // The cached pages in the order they were loaded, oldest first.
    QList<qint64> recentPages() const;
    // The bytes the cached pages take.
    qint64 cachedBytes() const;
    // Drops page `index` from the cache (a page whose picture cannot be shown keeps nothing).
    void forget(qint64 index) const;
    // Drops the cached pages, those loaded first first, until they take at most `bytes`.
    void keepWithin(qint64 bytes) const;

private:
    const QString m_title;
    const QStringList m_names;
    const ZipArchive m_archive;
    const std::shared_ptr<PreviewAssetLease> m_lease;

    void dropLocked(qint64 index) const;

    // Guards m_cache, m_recent and m_cachedBytes, never across a read of the archive.
    mutable std::mutex m_cacheLock;
    mutable std::map<qint64, QByteArray> m_cache;
    // Cached pages in the order they were loaded, oldest first: eviction is first in, first out.
    mutable std::deque<qint64> m_recent;
    mutable qint64 m_cachedBytes = 0;
};

} // namespace czk
