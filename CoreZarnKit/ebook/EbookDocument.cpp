#include "CoreZarnKit/ebook/EbookDocument.h"

#include "CoreZarnKit/support/EbookText.h"

#include <algorithm>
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

void fill(QList<TocNode> &nodes, const std::vector<qint64> &starts, double total)
{
    for (TocNode &node : nodes) {
        if (!node.progress && node.chapterIndex >= 0 && node.chapterIndex < qint64(starts.size()))
            node.progress = std::clamp(double(starts[size_t(node.chapterIndex)]) / total, 0.0, 1.0);
        fill(node.children, starts, total);
    }
}

void fillProgress(QList<TocNode> &toc, const QList<EbookChapter> &chapters)
{
    std::vector<qint64> starts;
    starts.reserve(size_t(chapters.size()));
    qint64 total = 0;
    for (const EbookChapter &chapter : chapters) {
        starts.push_back(total);
        total += EbookText::utf8Length(chapter.body);
    }
    if (total <= 0)
        return;
    fill(toc, starts, double(total));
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
