/*
 * Lists the files waiting in the hand-off folder and deletes single copies from it, keeping no
 * state between calls. Listing and deletion both get the folder from folder(), so an absent or
 * empty Downloads path ends them early. A deletion goes ahead only after the path passes isBelow()
 * twice, first as cleaned text, then with links resolved.
 */
#include "Quorvel/shell/app/QuickUploadHandOff.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

namespace quorvel::QuickUploadHandOff {

namespace {

// Whether `path` lies strictly below `root` (both clean absolute paths).
bool isBelow(const QString &path, const QString &root)
{
    // The added slash keeps out siblings that share the prefix: with root /d/q, /d/q/a passes,
    // while /d/q2/a and /d/q itself fail.
    return path.startsWith(root + QLatin1Char('/'));
}

} // namespace

std::optional<QString> folder(const std::optional<QString> &downloadsDirectory)
{
    if (!downloadsDirectory || downloadsDirectory->isEmpty())
        return std::nullopt;
    return QDir(*downloadsDirectory).filePath(kFolderName);
}

QList<QUrl> files(const std::optional<QString> &downloadsDirectory)
{
    QList<QUrl> found;
    const auto root = folder(downloadsDirectory);
    if (!root || !QFileInfo(*root).isDir())
        return found;
    // Without QDir::Hidden the walk neither lists dot names nor enters dot folders.
    QDirIterator it(*root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // isFile() follows links, so a link to a file would be listed without the second test.
        if (info.isFile() && !info.isSymLink())
            found.append(QUrl::fromLocalFile(info.filePath()));
    }
    return found;
}

void removeCopy(const QString &downloadsDirectory, const QString &path)
{
    const auto root = folder(downloadsDirectory);
    if (!root || path.isEmpty())
        return;
    const QString cleanRoot = QDir::cleanPath(QDir(*root).absolutePath());
    // A relative path is taken from the hand-off folder; ".." is folded here, so "../a" lands
    // outside and is refused below.
    const QString cleanFile = QDir::cleanPath(QDir(cleanRoot).absoluteFilePath(path));
    if (!isBelow(cleanFile, cleanRoot))
        return;
    // Links resolved: a link inside the folder that points out of it is neither followed nor
    // deleted.
    const QString realRoot = QFileInfo(cleanRoot).canonicalFilePath();
    const QString realFile = QFileInfo(cleanFile).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist, so a copy already gone ends
    // here.
    if (realRoot.isEmpty() || realFile.isEmpty() || !isBelow(realFile, realRoot))
        return;
    QFile::remove(realFile);
    const QString parent = QFileInfo(realFile).path();
    if (!isBelow(parent, realRoot))
        return;
    QDir directory(parent);
    if (directory.exists()
        && directory.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
        QDir().rmdir(parent);
}

void removeCopyLater(const std::optional<QString> &downloadsDirectory, const QString &path)
{
    if (!downloadsDirectory)
        return;
    // The task owns copies of both strings, since the caller's may be gone when it runs.
    QThreadPool::globalInstance()->start([downloads = *downloadsDirectory, path] { removeCopy(downloads, path); });
}

} // namespace quorvel::QuickUploadHandOff
