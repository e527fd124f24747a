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

// A comic book: its page images, read from the archive on demand, with the five pages loaded
// most recently kept in memory. Holds the lease on the cached file for its whole life.
// Shared (std::shared_ptr) and safe to read from several threads at once.
class EbookImageBook {
public:
    static constexpr qsizetype kCachedPages = 5;

    EbookImageBook(QString title, QStringList names, ZipArchive archive, std::shared_ptr<PreviewAssetLease> lease);

    const QString &title() const { return m_title; }
    qint64 pageCount() const { return m_names.size(); }
    const QStringList &names() const { return m_names; }
    const ZipArchive &archive() const { return m_archive; }
    const std::shared_ptr<PreviewAssetLease> &lease() const { return m_lease; }

    // The encoded image of page `index` as stored, or none (outside the book, damaged or
    // empty entry). Any thread.
    std::optional<QByteArray> pageData(qint64 index) const;
    // The cached pages in the order they were loaded, oldest first.
    QList<qint64> recentPages() const;

private:
    const QString m_title;
    const QStringList m_names;
    const ZipArchive m_archive;
    const std::shared_ptr<PreviewAssetLease> m_lease;

    // Guards m_cache and m_recent, never across a read of the archive.
    mutable std::mutex m_cacheLock;
    mutable std::map<qint64, QByteArray> m_cache;
    // Cached pages in the order they were loaded, oldest first: eviction is first in, first out.
    mutable std::deque<qint64> m_recent;
};

} // namespace czk
