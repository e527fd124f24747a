#pragma once

#include "CoreZarnKit/ebook/TocNode.h"
#include "Quorvel/features/reader/source/EbookBookSource.h"

#include <memory>

class QPdfDocument;

namespace quorvel {

// An open PDF: the document Qt PDF draws its pages from and its outline as contents.
class EbookPdfSource final : public EbookBookSource {
public:
    // `document` is loaded and has a page at least.
    explicit EbookPdfSource(std::unique_ptr<QPdfDocument> document);
    ~EbookPdfSource() override;

    QPdfDocument *document() const { return m_document.get(); }
    // The outline, as contents whose entries name pages (their chapter index, -1 for a page
    // the file lacks).
    const QList<czk::TocNode> &outline() const { return m_outline; }

    Kind kind() const override { return Kind::pdf; }
    qint64 pageCount(qint64 chapter) const override;
    QList<ReaderPanel> panels() const override;
    std::optional<czk::LocatorScope> scope(qint64 chapter, qint64 page) const override;
    std::optional<QString> title() const override { return std::nullopt; }
    std::optional<QString> formatLabel() const override { return std::nullopt; }

private:
    std::unique_ptr<QPdfDocument> m_document;
    QList<czk::TocNode> m_outline;
};

} // namespace quorvel
