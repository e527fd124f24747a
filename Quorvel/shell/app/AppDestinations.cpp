/*
 * Carries out what one screen asks of another part of the program: playing media, opening viewer
 * and web windows, starting downloads, showing sheets and logging out. Most calls go straight to a
 * service held in m_services. Screen and player services are fetched anew through its functions at
 * the time of the call. Media calls depend on setPlayers and answer false without a player. The
 * sheet calls are coroutines that keep their model or services alive until the sheet has ended,
 * and then turn what it left behind into the result.
 */
#include "Quorvel/shell/app/AppDestinations.h"

#include "CoreZarnKit/api/APIClient.h"
#include "Quorvel/features/player/video/PlayerServices.h"
#include "Quorvel/features/transfers/DriveDownloads.h"
#include "Quorvel/foundation/ui/BackgroundExtraction.h"
#include "Quorvel/features/archive/ArchivePreviewSheetModel.h"
#include "Quorvel/features/archive/BackgroundExtractProgressSheetModel.h"
#include "Quorvel/features/familyshare/FamilyShareViewModel.h"
#include "Quorvel/features/familyshare/ShareManageSheetModel.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/features/photo/PhotoViewerModel.h"
#include "Quorvel/features/photo/PhotoViewerWindowController.h"
#include "Quorvel/features/player/audio/AudioPlayerCoordinator.h"
#include "Quorvel/features/player/video/VideoPlayerCoordinator.h"
#include "Quorvel/features/preview/DocEditorWindowController.h"
#include "Quorvel/features/preview/PreviewWindowController.h"
#include "Quorvel/features/reader/EbookReaderWindowController.h"
#include "Quorvel/features/rename/BatchRenameViewModel.h"
#include "Quorvel/features/security/AppLockManager.h"
#include "Quorvel/features/security/AppLockPasswordChange.h"
#include "Quorvel/features/sharelink/ContactPickerModel.h"
#include "Quorvel/features/sharelink/ShareDialogPresenter.h"
#include "Quorvel/features/transfers/TransferFlyCenter.h"
#include "Quorvel/foundation/components/QuickFileChooser.h"
#include "Quorvel/foundation/ui/ScreenServicesHandle.h"
#include "platform/defaults/UserDefaults.h"

#include <QPointer>
#include <QQuickWindow>

namespace quorvel {

// The web windows are built from m_services and not from the parameter, which has been moved from
// by then. This relies on m_services being declared before m_webWindows.
AppDestinations::AppDestinations(AppDestinationServices services)
    : m_services(std::move(services)), m_webWindows(m_services.events, m_services.api.hosts())
{
}

// The players stay owned by others. Passing null takes a player away again, after which the
// matching open calls answer false.
void AppDestinations::setPlayers(VideoPlayerCoordinator *video, AudioPlayerCoordinator *audio)
{
    m_videoPlayer = video;
    m_audioPlayer = audio;
}

void AppDestinations::logout(bool deleteSavedLogin)
{
    m_services.logout(deleteSavedLogin);
}

void AppDestinations::endExpiredSession()
{
    m_services.endExpiredSession();
}

// False means that nothing was opened and the request is dropped here, so the caller has to deal
// with the file in another way. True says that the player was asked, not that playback began.
bool AppDestinations::openVideo(VideoOpen open)
{
    if (!m_videoPlayer)
        return false;
    m_videoPlayer->open(m_services.player(), std::move(open));
    return true;
}

bool AppDestinations::openSharedVideo(const czk::ShareDetailFile &file, const QString &shareId)
{
    if (!m_videoPlayer)
        return false;
    m_videoPlayer->openShared(m_services.player(), file, shareId);
    return true;
}

bool AppDestinations::openAudio(const czk::FileItem &item, const QList<czk::FileItem> &tracks)
{
    if (!m_audioPlayer)
        return false;
    // The audio player gets the screen services, whereas the video player gets the wider set that
    // also holds the download service and engine.
    m_audioPlayer->open(m_services.screen(), item, tracks);
    return true;
}

bool AppDestinations::openSharedAudio(const QList<czk::ShareDetailFile> &files, const czk::ShareDetailFile &start,
                                      const QString &shareId)
{
    if (!m_audioPlayer)
        return false;
    m_audioPlayer->openShared(m_services.screen(), files, start, shareId);
    return true;
}

// The refused callback is moved on to the downloads and not called here, so when and whether it
// runs is decided there. The same holds for the other download calls that take one.
void AppDestinations::download(const czk::FileItem &item, DownloadRefused refused)
{
    m_services.downloads.download(item, std::move(refused));
}

void AppDestinations::downloadItems(const QList<czk::FileItem> &items, DownloadRefused refused)
{
    m_services.downloads.downloadItems(items, std::move(refused));
}

void AppDestinations::enqueueDownload(const czk::FileItem &item, const QString &destination)
{
    m_services.downloads.enqueueDownload(item, destination);
}

void AppDestinations::startWebDownload(const czk::WebDownloadScheme::Request &request, DownloadRefused refused)
{
    m_services.downloads.startWebDownload(request, std::move(refused));
}

// Gives nullopt when the sheet ends without an answer, which differs from an answer with an empty
// list. The sheet works on the picker directly, so the chosen contacts are read from the picker
// and not from the answer.
QCoro::Task<std::optional<QList<czk::Contact>>> AppDestinations::pickContacts(SheetHost &host, QString title,
                                                                              QString confirmTitle,
                                                                              platform::CancelToken token,
                                                                              SheetHost::Presentation presentation,
                                                                              SheetHost::Over over)
{
    ContactPickerModel picker(m_services.api, std::move(title), std::move(confirmTitle), {});
    // The sheet receives a plain pointer to the picker, which lives on this coroutine's frame. The
    // co_await keeps that frame in place while the sheet is up; presenting without waiting would
    // leave the sheet with a dangling pointer.
    const std::optional<QVariant> answer =
        co_await host.present(QUrl(QStringLiteral("qrc:/Quorvel/features/sharelink/ContactPickerSheet.qml")),
                              {{QStringLiteral("model"), QVariant::fromValue(&picker)}}, std::move(token), presentation,
                              over);
    // The presence of an answer is what counts; its value is not looked at.
    if (!answer)
        co_return std::nullopt;
    co_return picker.orderedSelection();
}

// The nullopt stands where openSharedPreview passes its share ID, which is the one difference
// between the two calls. Both use the same window slot, so own and shared files meet in one
// preview window.
void AppDestinations::openPreview(const QList<czk::FileItem> &items, qsizetype index, QWindow *from)
{
    PreviewWindowController::present(m_viewers.preview, {m_services.screen(), m_services.downloadService}, items, index, std::nullopt, from);
}

// The reader is given the API client, the download service and the defaults singly, not the whole
// set of screen services. The nullopt is the place of a share ID, as in the other viewers.
void AppDestinations::openEbook(const czk::FileItem &item, QWindow *from)
{
    EbookReaderWindowController::present(m_viewers.reader, {m_services.api, m_services.downloadService, m_services.defaults},
                                         item, std::nullopt, from);
}

void AppDestinations::openDocument(const czk::FileItem &item, const UiText &title, const QUrl &pageURL,
                                   const std::optional<QString> &html, QWindow *from)
{
    DocEditorWindowController::open(m_viewers.documents, m_services.screen(), item, title, pageURL, html, from);
}

void AppDestinations::openWebPage(const QString &title, const QUrl &url, const std::map<QString, QString> &cookies)
{
    m_webWindows.show(title, url, cookies);
}


// The sheet's page takes the library as a word: listen gives "listen", and any other value gives
// "watch". A new library kind would therefore show up as "watch" until it is given a word here.
QCoro::Task<std::optional<bool>> AppDestinations::confirmLibraryShare(SheetHost &host, Library library)
{
    co_return co_await host.ask<bool>(
        QUrl(QStringLiteral("qrc:/Quorvel/features/medialibrary/MediaShareConfirmSheet.qml")),
        {{QStringLiteral("library"), library == Library::listen ? QStringLiteral("listen") : QStringLiteral("watch")}});
}

// Shares the photo slot with openImages but passes no pane, and passes the share ID that
// openImages leaves out.
void AppDestinations::openSharedImages(const QList<czk::FileItem> &images, qsizetype index, const QString &shareId,
                                       QWindow *from)
{
    PhotoViewerWindowController::present(m_viewers.photos, photoViewerServices(), nullptr, images, index, shareId, from);
}

void AppDestinations::openSharedPreview(const QList<czk::FileItem> &items, qsizetype index, const QString &shareId,
                                        QWindow *from)
{
    PreviewWindowController::present(m_viewers.preview, {m_services.screen(), m_services.downloadService}, items, index, shareId, from);
}

// The title arrives as plain text and is wrapped as verbatim, so it is not looked up as a
// translation key. No ready HTML exists on this path, hence the nullopt.
void AppDestinations::openSharedDocument(const czk::FileItem &item, const QString &title, const QUrl &pageURL,
                                         QWindow *from)
{
    DocEditorWindowController::open(m_viewers.documents, m_services.screen(), item, UiText::verbatim(title), pageURL,
                                    std::nullopt, from);
}

// Request, exits and token are moved on, so they belong to the dialog from here. The window is a
// plain pointer that the caller has to keep valid until the coroutine starts the dialog.
QCoro::Task<void> AppDestinations::showShareDialog(QQuickWindow *window, ShareRequest request, ShareDialogExits exits,
                                                   platform::CancelToken token)
{
    co_await presentShareDialog(window, ShareDialogServices{m_services.screen(), m_services.keychain},
                                std::move(request), std::move(exits), std::move(token));
}

// The pick code serves as the download's ID. An empty SHA-1 becomes nullopt, so that the downloads
// see a missing hash and do not take an empty text for one.
void AppDestinations::downloadSharedFile(std::function<QCoro::Task<czk::DownloadInfo>()> resolver,
                                         const czk::ShareDetailFile &file, DownloadRefused refused)
{
    m_services.downloads.downloadResolved(std::move(resolver), file.pickCode, file.name, file.size,
                                          file.sha1.isEmpty() ? std::nullopt : std::optional(file.sha1),
                                          std::move(refused));
}

// The answer is returned as the sheet gave it, and nullopt means that there was none.
// PickerRecents::none becomes scope -1, and every other value becomes 0.
QCoro::Task<std::optional<QVariant>> AppDestinations::pickDriveFolder(SheetHost &host, platform::CancelToken token,
                                                                      SheetHost::Over over, PickerRecents recents)
{
    // The select mode's own recent list (-1) is none.
    const int recentScope = recents == PickerRecents::none ? -1 : 0;
    // Not on this frame: the sheet's view may outlive the answer by a turn of the event loop.
    auto *services = new ScreenServicesHandle(m_services.screen());
    const std::optional<QVariant> answer =
        co_await host.present(QUrl(QStringLiteral("qrc:/Quorvel/features/pickers/FolderPickerSelectSheet.qml")),
                              {{QStringLiteral("services"), QVariant::fromValue(services)},
                               {QStringLiteral("recentScope"), recentScope}},
                              std::move(token), SheetHost::Presentation::automatic, over);
    services->deleteLater();
    co_return answer;
}

void AppDestinations::openImages(const QList<czk::FileItem> &images, qsizetype index, PhotoPane *pane, QWindow *from)
{
    PhotoViewerWindowController::present(m_viewers.photos, photoViewerServices(), pane, images, index, std::nullopt, from);
}

void AppDestinations::downloadResolved(std::function<QCoro::Task<czk::DownloadInfo>()> resolve, const QString &id,
                                       const QString &name, qint64 size, const std::optional<QString> &sha1,
                                       DownloadRefused refused)
{
    m_services.downloads.downloadResolved(std::move(resolve), id, name, size, sha1, std::move(refused));
}

// Built for each opening and used for own and shared images alike, so both kinds of viewer work
// with the same services.
PhotoViewerServices AppDestinations::photoViewerServices() const
{
    return {m_services.screen(), m_services.downloadService};
}

QString AppDestinations::downloadFolder()
{
    return m_services.downloads.directory();
}

// Read from the defaults at each call, so a change in the settings counts for the next download
// without any notification.
bool AppDestinations::asksDownloadFolder()
{
    return DriveDownloads::kAskPath.read(m_services.defaults);
}

void AppDestinations::flyToTransfers(const QString &fileExtension)
{
    m_services.transferFly.launch(fileExtension);
}

void AppDestinations::watchDownloadRefusal(const QString &taskId, DownloadRefused refused)
{
    m_services.downloads.watchRefusal(taskId, std::move(refused));
}

QCoro::Task<bool> AppDestinations::changeLockPassword(SheetPresenter present, AppLock &lock, bool enabling)
{
    auto *manager = qobject_cast<AppLockManager *>(&lock);
    if (!manager)
        co_return false;
    AppLockPasswordChange change(
        ForgotLockPasswordServices{m_services.screen(), m_services.savedLogins, m_services.auth}, *manager,
        std::move(present));
    co_return co_await change.run(enabling);
}

QCoro::Task<void> AppDestinations::previewArchive(QQuickWindow *window, czk::FileItem archive)
{
    const ArchiveSheetServices services{m_services.screen(), m_services.extraction};
    // The token comes from the screen services, so the sheet is tied to the lifetime of the
    // program's services and not to one chosen by the caller.
    platform::CancelToken lifetime = services.screen.lifetime;
    co_await presentArchivePreviewSheet(window, services, std::move(archive), lifetime);
}

QCoro::Task<void> AppDestinations::showBackgroundExtract(QQuickWindow *window)
{
    co_await presentBackgroundExtractSheet(window, m_services.extraction, m_services.lifetime);
}

// Prepares the model completely before the sheet appears: folder names, both callbacks and the
// file chooser are in place before start, so nothing the model does from then on can miss them.
// The local model variable keeps the model alive while the sheet, which has a plain pointer to it,
// is shown.
QCoro::Task<void> AppDestinations::renameInBatch(SheetHost &host, QQuickWindow *window, QList<czk::FileItem> items,
                                                 QSet<QString> folderNames, std::function<void(qint64)> finished,
                                                 std::function<void(qint64)> restored, platform::CancelToken token)
{
    auto model = BatchRenameViewModel::create({m_services.api, m_services.uploadService, m_services.clock}, items);
    // The folder's names go to the rows before start, since a new name can be checked against its
    // neighbours only once they are known.
    model->rows()->setFolderNames(std::move(folderNames));
    model->onFinished = std::move(finished);
    model->onRestored = std::move(restored);
    model->csv()->setFileChooser(std::make_shared<QuickFileChooser>(window));
    model->start();
    co_await host.present(QUrl(QStringLiteral("qrc:/Quorvel/features/rename/BatchRenameDialog.qml")),
                          {{QStringLiteral("model"), QVariant::fromValue(model.get())}}, token);
    // Reached after the sheet has ended, with or without an answer, because the result of present
    // is not looked at.
    model->closeSession();
}

// The sheet model refers to the view model, so it is declared second and destroyed first. Both
// live on this frame until the sheet has ended. The share to manage is set before the sheet is
// presented.
QCoro::Task<void> AppDestinations::manageFamilyShare(QQuickWindow *window, QString shareId, QString fileName,
                                                     QString fileId, platform::CancelToken token)
{
    FamilyShareViewModel model(m_services.familyShare());
    ShareManageSheetModel sheet(model);
    model.openManage(shareId, fileName, fileId);
    co_await sheet.present(window, token);
}

} // namespace quorvel
