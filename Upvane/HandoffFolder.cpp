#include "Upvane/HandoffFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace upvane {

std::optional<QString> HandoffFolder::root()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (downloads.isEmpty())
        return std::nullopt;
    return QDir(downloads).filePath(QString::fromLatin1(kFolderName));
}

} // namespace upvane
