/*
 * Copies a loaded PDF's bookmark tree into contents entries once, at construction, and answers for
 * page count, panels and scope from the document and that copy. The chapter argument is ignored: a
 * PDF is one run of pages, so a page number alone names a place.
 */
#include "Quorvel/features/reader/source/EbookPdfSource.h"

#include <QPdfBookmarkModel>
#include <QPdfDocument>

namespace quorvel {

namespace {

// A PDF's outline as contents: each entry names its page (as its chapter index, -1 for a page
// the file lacks) and lies at its page's share of the file.
QList<czk::TocNode> outlineNodes(const QPdfBookmarkModel &outline, const QModelIndex &parent, qint64 level, int pageCount)
{
    QList<czk::TocNode> nodes;
    for (int row = 0; row < outline.rowCount(parent); ++row) {
        const QModelIndex index = outline.index(row, 0, parent);
        const int page = outline.data(index, int(QPdfBookmarkModel::Role::Page)).toInt();
        // Pages count from 0: in a file of 10, page 9 is known and 10 is not.
        const bool known = page >= 0 && page < pageCount;
        QString title = outline.data(index, int(QPdfBookmarkModel::Role::Title)).toString().trimmed();
        if (title.isEmpty())
            title = QStringLiteral("未命名");
        czk::TocNode node(czk::TocNode::makeId(), title, known ? page : -1, level, outlineNodes(outline, index, level + 1, pageCount));
        // Page 5 of 20 gives 0.25. A known page implies a count above 0, so nothing is divided by
        // zero.
        if (known)
            node.progress = double(page) / double(pageCount);
        nodes.append(std::move(node));
    }
    return nodes;
}

QList<czk::TocNode> outlineOf(QPdfDocument &document)
{
    // The model lives for this call alone, so outlineNodes() copies titles and pages out of it.
    QPdfBookmarkModel outline;
    outline.setDocument(&document);
    return outlineNodes(outline, {}, 0, document.pageCount());
}

} // namespace

EbookPdfSource::EbookPdfSource(std::unique_ptr<QPdfDocument> document) : m_document(std::move(document))
{
    // Reads the member, since the parameter has been moved from.
    m_outline = outlineOf(*m_document);
}

EbookPdfSource::~EbookPdfSource() = default;

qint64 EbookPdfSource::pageCount(qint64) const
{
    return std::max<qint64>(1, m_document->pageCount());
}

QList<ReaderPanel> EbookPdfSource::panels() const
{
    if (!m_outline.isEmpty())
        return {ReaderPanel::toc, ReaderPanel::bookmarks, ReaderPanel::highlights, ReaderPanel::notes};
    return {ReaderPanel::bookmarks, ReaderPanel::highlights, ReaderPanel::notes};
}

std::optional<czk::LocatorScope> EbookPdfSource::scope(qint64, qint64 page) const
{
    return czk::LocatorScope::page(page);
}

} // namespace quorvel
