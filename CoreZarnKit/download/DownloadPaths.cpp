/*
 * Builds local paths from strings alone, without looking at the disk, so whether a numbered name
 * is free is for the caller to find out. Joined names pass through the one-component rule first,
 * while the numbered forms take the destination as it is given.
 */
#include "CoreZarnKit/download/DownloadPaths.h"

#include <QDir>
#include <QFileInfo>

namespace czk {

QString DownloadPaths::component(const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return QStringLiteral("_");
    QString result = name;
    // Replaced one for one, so the length stays, but different names can meet: "a/b" and "a_b"
    // both give "a_b".
    for (QChar &c : result) {
        if (c == u'/' || c.category() == QChar::Other_Control)
            c = u'_';
    }
    return result;
}

QString DownloadPaths::join(const QString &folder, const QString &name)
{
    const QString part = component(name);
    if (folder.endsWith(u'/'))
        return folder + part;
    return folder + u'/' + part;
}

QString DownloadPaths::folderOf(const QString &path)
{
    return QFileInfo(path).path();
}

QString DownloadPaths::numberedPartialPath(const QString &destinationPath, int n)
{
    if (n == 0)
        return partialPath(destinationPath);
    return destinationPath + u'.' + QString::number(n) + QStringLiteral(".part");
}

QString DownloadPaths::numberedPath(const QString &destinationPath, int n)
{
    if (n == 0)
        return destinationPath;
    const QFileInfo final(destinationPath);
    const QString name = final.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // A leading or trailing dot starts no extension: ".profile" becomes ".profile(1)", and
    // "a.tar.gz" becomes "a.tar(1).gz".
    const bool hasExtension = dot > 0 && dot < name.size() - 1;
    QString numbered = (hasExtension ? name.left(dot) : name) + u'(' + QString::number(n) + u')';
    if (hasExtension)
        numbered += name.mid(dot);
    return QDir(final.path()).filePath(numbered);
}

} // namespace czk
