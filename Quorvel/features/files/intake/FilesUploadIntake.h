#pragma once

#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/features/files/intake/FolderUploadFeeder.h"
#include "Quorvel/foundation/membership/MembershipGuideConfig.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quorvel {

class FilesViewModel;
struct FilesServices;

// What a file pane does with local files and folders the user uploads into one of its cloud
// folders, once the pane's entry point has split them into plain files and folders: the
// upload filter, the scan of a folder with its limits (file count, folder depth), the
// membership's single-file limit and the free-space check; then, per folder, one upload
// group in the upload engine: its smallest top-level file goes first (its upload makes the
// cloud root folder), the other files follow in batches while the cloud folders are made one
// folder upload at a time through the services' gate, and the group's preparation gives
// every fed file its cloud folder, adds the files too large for the membership as failed
// tasks and reports a summary.
//
// Main thread, except where a function says otherwise: the scan, the bookmarks and the
// building of batches run on the thread pool. Every outcome reaches the user as a toast of
// the pane (none once the pane has gone) or a membership prompt.
namespace FilesUploadIntake {

// The entries of a folder split by the single-file limit of the user's membership (as the
// services apply it to plain files): kept and refused in scan order, the first refusal's
// prompt, and the kept entries' byte total.
struct SizeSplit {
    QList<Entry> kept;
    QList<Entry> refused;
    std::optional<MembershipGuideConfig> prompt;
    qint64 keptBytes = 0;
};
SizeSplit splitBySizeLimit(const FilesServices &services, const QList<Entry> &entries);

// The file of a folder that uploads first: the smallest of the files directly in the folder,
// else the smallest of all; the earliest among equal sizes. Nothing for no entry.
std::optional<qsizetype> chooseFirstFile(const QList<Entry> &kept);
// The first file's upload path: the folder name and the file's folder path below it.
QString firstFileUploadPath(const QString &folderName, const QString &relativePath);
// The relative paths of the folders that hold a file, outermost first ("a/b/f": "a", "a/b").
QStringList ancestorFolders(const QString &relativePath);
// How the groups of the services' uploads are held: their engine, the groups the transfer
// screens suspended, their clock.
GroupHold groupHoldOf(const FilesServices &services);

// The plain files of a drop: the filtered ones are counted in a toast; the rest are queued
// ungrouped into the folder, within the single-file limit and when the space suffices.
void uploadPlainFiles(FilesViewModel &pane, const QList<QUrl> &files, const QString &directoryId);
// One folder of a drop, from its scan to the end of its group's preparation.
QCoro::Task<void> uploadFolder(QPointer<FilesViewModel> pane, QUrl folder, QString directoryId);

} // namespace FilesUploadIntake
} // namespace quorvel
