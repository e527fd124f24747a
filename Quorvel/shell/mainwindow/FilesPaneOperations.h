#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>

namespace quorvel {

class FilesViewModel;

// What the main window asks of a file-list pane: navigation, loads and uploads. The pane model's
// listing answers them; an operation left empty does nothing (a pane without listing shows
// nothing to navigate, load or upload into).
struct FilesPaneOperations {
    std::function<void(FilesViewModel &, const QString &folderId)> navigate;
    std::function<QCoro::Task<void>(FilesViewModel &, bool recordOpenTime)> reload;
    // Revalidates the shown folder when its content is older than 2700 s.
    std::function<QCoro::Task<void>(FilesViewModel &)> revalidateIfStale;
    std::function<void(FilesViewModel &, const QList<QUrl> &, const QString &folderId)> uploadLocalItems;
    std::function<bool(const FilesViewModel &)> canUploadHere;
    std::function<QString(const FilesViewModel &)> currentDirectoryId;
};

} // namespace quorvel
