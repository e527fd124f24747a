#pragma once

#include "Quorvel/features/reader/source/EbookBookSource.h"

#include <QImage>

#include <map>
#include <memory>

namespace czk {
class EbookImageBook;
}

namespace quorvel {

// An open book of page pictures (a comic archive): the book and the pictures decoded from it,
// kept for the pages near the one shown within a budget of bytes that the pages' files the book
// keeps share.
class EbookImageSource final : public EbookBookSource {
public:
    // `budget`: the bytes the decoded pictures and the book's kept files may take in all.
    EbookImageSource(std::shared_ptr<czk::EbookImageBook> book, qint64 budget);

    const std::shared_ptr<czk::EbookImageBook> &book() const { return m_book; }

    // The picture of a page, decoded no larger than `bound` (a strip: its width alone) and
    // EbookReaderModel::kMaxPageImageBytes; none outside the book or when it cannot be shown.
    std::optional<QImage> image(qint64 page, QSize bound);
    // The picture's own size, once image() decoded it.
    std::optional<QSize> originalSize(qint64 page) const;
    // The text a page shows in place of its picture ("" when it has one): a key of the string
    // tables.
    QString failureText(qint64 page, QSize bound);
    QList<qint64> cachedPages() const;
    // The bytes the decoded pictures and the book's kept files take.
    qint64 cachedBytes() const;
    // Drops the decoded pictures and the failures (another bound).
    void clearCache();

    Kind kind() const override { return Kind::images; }
    qint64 pageCount(qint64 chapter) const override;
    QList<ReaderPanel> panels() const override { return {ReaderPanel::bookmarks}; }
    std::optional<czk::LocatorScope> scope(qint64 chapter, qint64 page) const override;
    std::optional<QString> title() const override;
    std::optional<QString> formatLabel() const override { return std::nullopt; }

private:
    struct CachedPage {
        QImage image;
        // The picture's own size, which a strip is measured by.
        QSize original;
    };

    qint64 decodedBytes() const;

    std::shared_ptr<czk::EbookImageBook> m_book;
    qint64 m_budget;
    std::map<qint64, CachedPage> m_cache;
    // Pages whose picture cannot be shown, and whether it was too large.
    std::map<qint64, bool> m_failures;
};

} // namespace quorvel
