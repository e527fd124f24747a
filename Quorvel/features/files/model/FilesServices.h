#pragma once

#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/foundation/membership/MembershipGuideConfig.h"
#include "Quorvel/foundation/ui/ScreenServices.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace czk {
class DownloadService;
class FileListCache;
class FolderUploadCoordinator;
} // namespace czk

namespace quorvel {

class BackgroundExtraction;
class FilesSharedState;

// What a file list pane and its screen use beyond the screens' services; the shell fills it
// (`AppEnvironment::filesServices()`). Every reference lives as long as `owner`.
struct FilesServices {
    ScreenServices screen;
    // The service a file's address and headers come from.
    czk::DownloadService &downloads;
    czk::UploadEngine &uploadEngine;
    // The gate through which folder uploads create their cloud folders, one at a time.
    czk::FolderUploadCoordinator &folderUploads;
    // The per-user cache of listings.
    czk::FileListCache &listCache;
    // The extraction that runs in the background, its completion toast and the archive to reopen.
    BackgroundExtraction &extraction;
    // The clipboard and the shortcut help every pane shares.
    FilesSharedState &shared;
    // The upload groups the transfer screens suspended.
    const QSet<QString> &suspendedUploadFolders;
    // The items within the single-file limit of the user's membership, in order; the first
    // refused file sets the prompt (when none is set), the accepted sizes add to the total.
    std::function<QList<czk::UploadEngine::UploadItem>(const QList<czk::UploadEngine::UploadItem> &,
                                                       std::optional<MembershipGuideConfig> &, qint64 &)>
        applyUploadSizeLimit;
    // The object that owns the services: null once they are gone, and every task that holds
    // them ends then.
    QPointer<QObject> owner;
};

} // namespace quorvel
