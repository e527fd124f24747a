#pragma once

#include "CoreZarnKit/download/DownloadInfo.h"
#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/FileSort.h"
#include "CoreZarnKit/share/Contact.h"
#include "CoreZarnKit/sharedfolder/ShareDetailFile.h"
#include "CoreZarnKit/support/UserText.h"
#include "CoreZarnKit/webbridge/WebDownloadScheme.h"
#include "Quorvel/foundation/ui/LibraryVideo.h"
#include "Quorvel/foundation/ui/ShareRequest.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/foundation/ui/UiText.h"
#include "Quorvel/foundation/ui/VideoOpen.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QSet>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>

#include <memory>
#include <optional>

class QQuickWindow;
class QWindow;

namespace quorvel {

class PhotoPane;

class AppLock;

// Where a screen hands the user on to another part of the program: a player, the downloads,
// the signed-out state. Screens reach the rest of the program only through here; the shell
// implements it over the windows and services it owns. Grouped by concern: a new hand-off goes
// into its group (or a new one), not at the end. Main thread.
class Destinations {
public:
    // ---- account
    // Forgets the signed-in user's state and shows the login screen; with deleteSavedLogin the
    // remembered login goes too.
    virtual void logout(bool deleteSavedLogin) = 0;
    // The service no longer accepts the session (an expired login met by a call): signs out
    // keeping the saved login, and the login screen says why. Nothing once signed out.
    virtual void endExpiredSession() = 0;

    // ---- media players
    // Each open answers whether a player took it (false before the main window exists). The
    // players apply the double-click rule themselves.
    // A drive video, a library entry's video or a disc image by its "iso" extension; the value
    // carries the membership gate's answer, which the player shows when it refuses.
    virtual bool openVideo(VideoOpen open) = 0;
    // A video of a shared folder, through its direct link; the player applies the membership
    // gate.
    virtual bool openSharedVideo(const czk::ShareDetailFile &file, const QString &shareId) = 0;
    // The tracks from the item (the first one when it is not among them).
    virtual bool openAudio(const czk::FileItem &item, const QList<czk::FileItem> &tracks) = 0;
    // The files of a shared folder from the clicked one.
    virtual bool openSharedAudio(const QList<czk::ShareDetailFile> &files, const czk::ShareDetailFile &start,
                                 const QString &shareId) = 0;

    // ---- downloads
    // Told when a download is refused before any of its bytes arrive (too little space, no right
    // to write the folder, the service's refusal), with the engine's reason; at most once a call.
    // The place the user asked from tells it (`tellDownloadRefusal`, DownloadRefusalNotice.h); the
    // transfers list the failed task all the same.
    using DownloadRefused = std::function<void(const czk::UserText &reason)>;
    // Into the download folder (or the folder the user is asked for); a folder downloads its tree.
    virtual void download(const czk::FileItem &item, DownloadRefused refused = {}) = 0;
    virtual void downloadItems(const QList<czk::FileItem> &items, DownloadRefused refused = {}) = 0;
    // One file into a folder already chosen.
    virtual void enqueueDownload(const czk::FileItem &item, const QString &destination) = 0;
    // The files and folders a web page's download link names.
    virtual void startWebDownload(const czk::WebDownloadScheme::Request &request, DownloadRefused refused = {}) = 0;

    // ---- contacts
    // The contact picker as a sheet of `host` under the title, its confirm button so named;
    // the contacts ticked, in the order they were, or nothing when the sheet was dismissed.
    virtual QCoro::Task<std::optional<QList<czk::Contact>>> pickContacts(SheetHost &host, QString title,
                                                                         QString confirmTitle,
                                                                         platform::CancelToken token,
                                                                         SheetHost::Presentation presentation,
                                                                         SheetHost::Over over) = 0;

    // ---- viewers of drive files
    // Each viewer opens at the frame of `from`, the window the request comes from (none: the
    // focused window's, else centred).
    // The documents of a list (PDF, text, books shown as text), from the one at `index`.
    virtual void openPreview(const QList<czk::FileItem> &items, qsizetype index, QWindow *from) = 0;
    // A book in the reader window, which takes the place of the book open in it; the caller
    // has applied the membership gate.
    virtual void openEbook(const czk::FileItem &item, QWindow *from) = 0;
    // The document window: the page at `pageURL` (an online document), or with `html` that text
    // (`pageURL` is then the file's location, not loaded), titled by `title` (read anew at a
    // change of the language).
    virtual void openDocument(const czk::FileItem &item, const UiText &title, const QUrl &pageURL,
                              const std::optional<QString> &html, QWindow *from) = 0;
    // A service page in the program's web window (AppWebWindows::show), titled by the key `title`
    // in the interface language (anew at a change of it) and signed in with `cookies`.
    virtual void openWebPage(const QString &title, const QUrl &url, const std::map<QString, QString> &cookies) = 0;

    // ---- video library
    // The library's confirmation before an entry is shared with friends from elsewhere (a
    // player), as a sheet of `host` made anew (its box unticked): whether the entry's related
    // entries go along, or nothing when it was dismissed.
    enum class Library { listen, watch };
    virtual QCoro::Task<std::optional<bool>> confirmLibraryShare(SheetHost &host, Library library) = 0;

    // ---- files of a shared folder
    // The shared folder's images in the photo viewer, from `index`.
    virtual void openSharedImages(const QList<czk::FileItem> &images, qsizetype index, const QString &shareId,
                                  QWindow *from) = 0;
    // Its previewable files in the preview window, from `index`.
    virtual void openSharedPreview(const QList<czk::FileItem> &items, qsizetype index, const QString &shareId,
                                   QWindow *from) = 0;
    // A document in the editor window, at its page address.
    virtual void openSharedDocument(const czk::FileItem &item, const QString &title, const QUrl &pageURL,
                                    QWindow *from) = 0;

    // ---- photo viewer of drive images
    // A list's images in the photo viewer, from `index`; with `pane` the viewer follows that file
    // list (its new pages, deletes and stars).
    virtual void openImages(const QList<czk::FileItem> &images, qsizetype index, PhotoPane *pane, QWindow *from) = 0;

    // ---- downloads resolved as they start
    // A file whose address `resolve` fetches as its download starts (a shared folder's), into
    // the download folder, with the transfers' fly-in.
    virtual void downloadResolved(std::function<QCoro::Task<czk::DownloadInfo>()> resolve, const QString &id,
                                  const QString &name, qint64 size, const std::optional<QString> &sha1,
                                  DownloadRefused refused = {}) = 0;

    // ---- the transfers, for files a screen adds to them itself (the player's subtitles)
    // The folder downloads go into, and whether the user is asked for one at each download.
    virtual QString downloadFolder() = 0;
    virtual bool asksDownloadFolder() = 0;
    // The flight of a file's icon to the transfers entry, for a download just added; by the
    // file's extension ("" for a folder).
    virtual void flyToTransfers(const QString &fileExtension) = 0;
    // A task the screen has just added is told as the downloads above are when it is refused
    // before any of its bytes arrive.
    virtual void watchDownloadRefusal(const QString &taskId, DownloadRefused refused) = 0;

    // ---- the app lock's password
    // How a screen shows a sheet over its view: the view's address, its initial properties and
    // where it is asked from; the sheet's answer, or nothing when it was dismissed.
    using SheetPresenter = std::function<QCoro::Task<std::optional<QVariant>>(QUrl, QVariantMap, SheetHost::Over)>;
    // The lock's sheet that sets a new password (`enabling`) or removes it with the current one,
    // through `present`; the forgotten-password sheet of the removing one comes over it the same
    // way. Whether the password was stored or removed: false when dismissed, failed, or for a
    // lock that is not the program's kind.
    virtual QCoro::Task<bool> changeLockPassword(SheetPresenter present, AppLock &lock, bool enabling) = 0;

    // ---- the file list's sheets and viewers of other parts
    // The archive's preview sheet (its entries, extraction and passwords) as a sheet of the
    // window; ends once it has closed.
    virtual QCoro::Task<void> previewArchive(QQuickWindow *window, czk::FileItem archive) = 0;
    // The background extraction's progress sheet; ends once it has closed.
    virtual QCoro::Task<void> showBackgroundExtract(QQuickWindow *window) = 0;
    // The batch rename dialog for the items as a sheet of `host` (its file chooser over the
    // window); `finished` and `restored` hear the counts renamed and restored. `folderNames`:
    // the names the items' folder is known to hold, which a new name must not take.
    virtual QCoro::Task<void> renameInBatch(SheetHost &host, QQuickWindow *window, QList<czk::FileItem> items,
                                            QSet<QString> folderNames,
                                            std::function<void(qint64)> finished,
                                            std::function<void(qint64)> restored, platform::CancelToken token) = 0;
    // The management sheet of a family share (the folder's), as a sheet of the window; ends
    // once it has closed.
    virtual QCoro::Task<void> manageFamilyShare(QQuickWindow *window, QString shareId, QString fileName,
                                                QString fileId, platform::CancelToken token) = 0;

    // ---- share dialog
    // The share-link dialog for the request as a sheet of `window`, with its own sheets over it;
    // ends when the dialog has closed, having left through one of the exits. Cancelling the
    // token closes it.
    virtual QCoro::Task<void> showShareDialog(QQuickWindow *window, ShareRequest request, ShareDialogExits exits,
                                              platform::CancelToken token) = 0;

    // ---- shared folders: downloads and the drive's folder picker
    // One file of a shared folder into the download folder, its address fetched by `resolver`
    // when the download starts; the transfers' fly-in shows it leaving.
    virtual void downloadSharedFile(std::function<QCoro::Task<czk::DownloadInfo>()> resolver,
                                    const czk::ShareDetailFile &file, DownloadRefused refused = {}) = 0;
    // The drive's folder picker as a sheet of `host`, over `over` when a sheet asks for it: its
    // answer ({id, name} of the folder chosen), or nothing when it was dismissed. It offers the
    // folders recently moved and copied to, or none with `PickerRecents::none`; remembering the
    // choice is the caller's.
    enum class PickerRecents { movesAndCopies, none };
    virtual QCoro::Task<std::optional<QVariant>> pickDriveFolder(SheetHost &host, platform::CancelToken token,
                                                                 SheetHost::Over over, PickerRecents recents) = 0;

protected:
    ~Destinations() = default;
};

} // namespace quorvel
