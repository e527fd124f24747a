#include "CoreZarnKit/download/DownloadPaths.h"

#include <QFileInfo>

namespace czk {

QString DownloadPaths::component(const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return QStringLiteral("_");
    QString result = name;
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

} // namespace czk
