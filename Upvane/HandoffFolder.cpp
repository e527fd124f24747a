#include "Upvane/HandoffFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

namespace upvane {

std::optional<QString> HandoffFolder::root()
{
    // Qt names a Downloads folder even where the user has none; a hand-off needs a real one (a
    // copy made into a folder of our own making would never be found by the user).
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (downloads.isEmpty() || !QFileInfo(downloads).isDir())
        return std::nullopt;
    return QDir(downloads).filePath(QString::fromLatin1(kFolderName));
}

QStringList HandoffFolder::regularFiles(const QStringList &paths)
{
    QStringList files;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (info.exists() && info.isFile() && !info.isSymLink())
            files << info.absoluteFilePath();
    }
    return files;
}

QString HandoffFolder::freeDestination(const QString &folder, const QString &fileName)
{
    const QDir dir(folder);
    QString destination = dir.filePath(fileName);
    // The extension is what follows the last dot, unless that dot starts the name.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const bool hasExtension = dot > 0 && dot < fileName.size() - 1;
    const QString stem = hasExtension ? fileName.left(dot) : fileName;
    const QString extension = hasExtension ? fileName.mid(dot + 1) : QString();
    for (int n = 1; QFileInfo::exists(destination) || QFileInfo(destination).isSymLink(); ++n) {
        const QString candidate = extension.isEmpty() ? QStringLiteral("%1-%2").arg(stem).arg(n)
                                                      : QStringLiteral("%1-%2.%3").arg(stem).arg(n).arg(extension);
        destination = dir.filePath(candidate);
    }
    return destination;
}

QStringList HandoffFolder::copyForQuickUpload(const QStringList &files)
{
    const std::optional<QString> rootPath = root();
    if (!rootPath)
        return {};
    const QString batch = QDir(*rootPath).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    // A failure shows in the copies, which then fail one by one.
    QDir().mkpath(batch);
    QStringList copies;
    for (const QString &file : files) {
        const QString destination = freeDestination(batch, QFileInfo(file).fileName());
        // QFile::copy never overwrites: a name taken meanwhile fails this copy.
        if (QFile::copy(file, destination))
            copies << destination;
    }
    return copies;
}

} // namespace upvane
