/*
 * Turns the bytes of a URI list into local file URLs: localFiles splits the list with entries,
 * drops each line localFile refuses, then removes repeats, without looking at the disk, so a
 * returned file need not exist.
 */
#include "Quorvel/foundation/ui/LocalFileUris.h"

#include <QDir>
#include <QSet>

namespace quorvel {

QList<QByteArray> LocalFileUris::entries(const QByteArray &uriList)
{
    QList<QByteArray> lines;
    for (const QByteArray &raw : uriList.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (!line.isEmpty() && !line.startsWith('#'))
            lines << line;
    }
    return lines;
}

bool LocalFileUris::isFileEntry(const QByteArray &entry)
{
    // The size test must come first, since first(5) requires at least five bytes.
    return entry.size() >= 5 && entry.first(5).toLower() == "file:";
}

std::optional<QUrl> LocalFileUris::localFile(const QByteArray &entry)
{
    if (!isFileEntry(entry))
        return std::nullopt;
    const QUrl url = QUrl::fromEncoded(entry, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString path = url.path(QUrl::FullyDecoded);
    if (!QDir::isAbsolutePath(path))
        return std::nullopt;
    return QUrl::fromLocalFile(path);
}

QList<QUrl> LocalFileUris::withoutDuplicates(const QList<QUrl> &files)
{
    QList<QUrl> kept;
    QSet<QString> seen;
    for (const QUrl &url : files) {
        // Paths are compared as text, so "/a/../b" repeats "/b", while a symbolic link and its
        // target both stay.
        const QString path = QDir::cleanPath(url.toLocalFile());
        if (seen.contains(path))
            continue;
        seen.insert(path);
        kept << url;
    }
    return kept;
}

QList<QUrl> LocalFileUris::localFiles(const QByteArray &uriList)
{
    QList<QUrl> files;
    for (const QByteArray &entry : entries(uriList))
        if (const std::optional<QUrl> file = localFile(entry))
            files << *file;
    return withoutDuplicates(files);
}

} // namespace quorvel
