#include "CoreZarnKit/ebook/EbookDocument.h"

#include "CoreZarnKit/ebook/HTMLTextExtractor.h"
#include "CoreZarnKit/support/EbookText.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace czk {

QString EbookDocument::normalizedResourcePath(const QString &path)
{
    QString key = path;
    if (const qsizetype q = key.indexOf(QLatin1Char('?')); q >= 0)
        key.truncate(q);
    if (const qsizetype h = key.indexOf(QLatin1Char('#')); h >= 0)
        key.truncate(h);
    while (key.startsWith(QStringLiteral("./")))
        key.remove(0, 2);
    return key.toLower();
}

std::optional<QByteArray> EbookDocument::resourceData(const QString &path) const
{
    const QString key = normalizedResourcePath(path);
    if (auto found = resources.find(key))
        return found;
    const QStringList pieces = key.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString last = pieces.isEmpty() ? key : pieces.last();
    return resources.find(last);
}

namespace {

struct ChapterStarts {
    const QList<EbookChapter> &chapters;
    std::vector<qint64> starts;
    double total = 0;
    // The anchors of the chapters read so far for entries that name one.
    std::unordered_map<qint64, QHash<QString, qint64>> anchors;

    // Where in the book (UTF-8 bytes of the bodies before it) an entry begins: at its anchor
    // when its chapter has it, else at the chapter's start.
    qint64 start(const TocNode &node)
    {
        const qint64 chapterStart = starts[size_t(node.chapterIndex)];
        if (node.fragment.isEmpty())
            return chapterStart;
        const EbookChapter &chapter = chapters.at(node.chapterIndex);
        auto found = anchors.find(node.chapterIndex);
        if (found == anchors.end())
            found = anchors.emplace(node.chapterIndex, chapter.isHTML ? HTMLTextExtractor::extract(chapter.body, 0, chapter.pictureTagBytes > 0).anchors
                                                                      : QHash<QString, qint64>{})
                        .first;
        const auto anchor = found->second.constFind(node.fragment);
        return anchor == found->second.cend() ? chapterStart : chapterStart + *anchor;
    }
};

void fill(QList<TocNode> &nodes, ChapterStarts &book)
{
    for (TocNode &node : nodes) {
        if (!node.progress && node.chapterIndex >= 0 && node.chapterIndex < qint64(book.starts.size()))
            node.progress = std::clamp(double(book.start(node)) / book.total, 0.0, 1.0);
        fill(node.children, book);
    }
}

void fillProgress(QList<TocNode> &toc, const QList<EbookChapter> &chapters)
{
    ChapterStarts book{chapters, {}, 0, {}};
    book.starts.reserve(size_t(chapters.size()));
    qint64 total = 0;
    for (const EbookChapter &chapter : chapters) {
        book.starts.push_back(total);
        total += EbookText::utf8Length(chapter.body) - chapter.pictureTagBytes;
    }
    if (total <= 0)
        return;
    book.total = double(total);
    fill(toc, book);
}

} // namespace

void EbookDocument::fillTocProgress()
{
    // A list still to be counted has chapters unread; counting it is left to the first reader.
    bool allRead = chapters.isCounted();
    for (qsizetype i = 0; allRead && i < chapters.size(); ++i)
        allRead = chapters.isLoaded(i);
    if (allRead) {
        QList<TocNode> entries = toc.all();
        fillProgress(entries, chapters.all());
        toc = std::move(entries);
        return;
    }
    // The lengths need every chapter read: that waits until someone reads the contents. The
    // copy of the list shares its reads with the document's.
    toc.finishOnFirstRead([chapters = chapters](QList<TocNode> &entries) { fillProgress(entries, chapters.all()); });
}

} // namespace czk
