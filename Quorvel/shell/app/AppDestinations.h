/*
 * Declares the one object through which screens reach players, viewers, downloads and sheets,
 * together with the bundle of services it works with and the slots for its viewer windows. The
 * environment fills the bundle and hands it to the constructor; setPlayers follows separately,
 * because the players belong to the main window. Most of the class implements the Destinations
 * interface, so that screens can depend on the interface and not on the features behind it. The
 * bundle's references are borrowed and have to outlive the object.
 */
#pragma once

#include "Quorvel/foundation/components/webwindow/AppWebWindowController.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/WindowSlot.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace platform {
class KeychainQueue;
class UserDefaults;
} // namespace platform

namespace czk {
class APIClient;
class AuthService;
class DownloadService;
class SavedLoginStore;
class UploadService;
} // namespace czk

namespace quorvel {

class AudioPlayerCoordinator;
class BackgroundExtraction;
class DocEditorWindowController;
class DriveDownloads;
class EbookReaderWindowController;
class PhotoViewerWindowController;
class PreviewWindowController;
class TransferFlyCenter;
class VideoPlayerCoordinator;
// Incomplete types are enough here, since these structs appear just as return types. A file that
// calls the functions needs the full definitions.
struct FamilyShareServices;
struct PhotoViewerServices;
struct PlayerServices;

// What the hand-offs act with: the services of the screens, the players and the shared folders
// (made anew for each hand-off, as the environment gives them), the downloads, the services
// the sheets they present take, and logout.
struct AppDestinationServices {
    // A function and not a stored value, because the screen services contain a reference to the
    // destinations themselves, which do not exist yet while this bundle is filled. It must not be
    // called before the AppDestinations object has been stored by its owner.
    std::function<ScreenServices()> screen;
    std::function<PlayerServices()> player;
    std::function<FamilyShareServices()> familyShare;
    // Logout and the end of an expired session are functions, so this class needs no knowledge of
    // the environment that performs them.
    std::function<void(bool deleteSavedLogin)> logout;
    std::function<void()> endExpiredSession;
    // The references from here on are not owned. They also make the struct impossible to assign,
    // so it is filled once, as a whole, at construction.
    DriveDownloads &downloads;
    czk::APIClient &api;
    czk::DownloadService &downloadService;
    czk::UploadService &uploadService;
    platform::KeychainQueue &keychain;
    czk::SavedLoginStore &savedLogins;
    czk::AuthService &auth;
    BackgroundExtraction &extraction;
    TransferFlyCenter &transferFly;
    platform::UserDefaults &defaults;
    std::shared_ptr<platform::Clock> clock;
    // Cancelled when the environment shuts down. Sheets for which the caller gives no token of its
    // own are tied to this one.
    platform::CancelToken lifetime;
    // Where the web windows announce their closes.
    AppEvents &events;
};

// The viewer windows the hand-offs open: one of each kind at a time in the program.
struct ViewerWindows {
    // Own and shared files use the same slot, so opening a shared file meets the window that
    // already shows an own one.
    WindowSlot<PreviewWindowController> preview;
    WindowSlot<EbookReaderWindowController> reader;
    WindowSlot<PhotoViewerWindowController> photos;
    WindowSlot<DocEditorWindowController> documents;
};

// The program's hand-offs: the main window's players, the viewers' and the web windows, the
// downloads and logout. Owned by the environment. Main thread.
class AppDestinations final : public Destinations {
public:
    // Takes the bundle by value and moves it in. No function of the bundle is called during
    // construction.
    explicit AppDestinations(AppDestinationServices services);

    // Gives out the slots themselves, not a copy, so changes made by the caller apply to the
    // windows the hand-offs use.
    ViewerWindows &viewerWindows() { return m_viewers; }
    AppWebWindows &webWindows() { return m_webWindows; }

    // The main window's players, which media open in; until they are given (and after they
    // are gone) opening media answers false.
    void setPlayers(VideoPlayerCoordinator *video, AudioPlayerCoordinator *audio);

    void logout(bool deleteSavedLogin) override;
    void endExpiredSession() override;

    // The four media calls answer whether a player was there to take the request, not whether
    // playing succeeded.
    bool openVideo(VideoOpen open) override;
    bool openSharedVideo(const czk::ShareDetailFile &file, const QString &shareId) override;
    bool openAudio(const czk::FileItem &item, const QList<czk::FileItem> &tracks) override;
    bool openSharedAudio(const QList<czk::ShareDetailFile> &files, const czk::ShareDetailFile &start,
                         const QString &shareId) override;

    void download(const czk::FileItem &item, DownloadRefused refused = {}) override;
    void downloadItems(const QList<czk::FileItem> &items, DownloadRefused refused = {}) override;
    void enqueueDownload(const czk::FileItem &item, const QString &destination) override;
    void startWebDownload(const czk::WebDownloadScheme::Request &request, DownloadRefused refused = {}) override;

    // No value means that the sheet ended without an answer; an empty list would be an answer.
    QCoro::Task<std::optional<QList<czk::Contact>>> pickContacts(SheetHost &host, QString title, QString confirmTitle,
                                                                 platform::CancelToken token,
                                                                 SheetHost::Presentation presentation,
                                                                 SheetHost::Over over) override;

    void openPreview(const QList<czk::FileItem> &items, qsizetype index, QWindow *from) override;
    void openEbook(const czk::FileItem &item, QWindow *from) override;
    // The HTML may be absent, in which case the page address is what the window has to go by.
    void openDocument(const czk::FileItem &item, const UiText &title, const QUrl &pageURL,
                      const std::optional<QString> &html, QWindow *from) override;
    void openWebPage(const QString &title, const QUrl &url, const std::map<QString, QString> &cookies) override;

    // Three results are possible: true, false, and no value when the sheet ended without an
    // answer. A caller that tests just for the presence of a value would take false for consent.
    QCoro::Task<std::optional<bool>> confirmLibraryShare(SheetHost &host, Library library) override;

    void openSharedImages(const QList<czk::FileItem> &images, qsizetype index, const QString &shareId,
                          QWindow *from) override;
    void openSharedPreview(const QList<czk::FileItem> &items, qsizetype index, const QString &shareId,
                           QWindow *from) override;
    void openSharedDocument(const czk::FileItem &item, const QString &title, const QUrl &pageURL,
                            QWindow *from) override;

    void openImages(const QList<czk::FileItem> &images, qsizetype index, PhotoPane *pane, QWindow *from) override;
    void downloadResolved(std::function<QCoro::Task<czk::DownloadInfo>()> resolve, const QString &id,
                          const QString &name, qint64 size, const std::optional<QString> &sha1,
                          DownloadRefused refused = {}) override;

    QString downloadFolder() override;
    bool asksDownloadFolder() override;
    void flyToTransfers(const QString &fileExtension) override;
    void watchDownloadRefusal(const QString &taskId, DownloadRefused refused) override;

    QCoro::Task<bool> changeLockPassword(SheetPresenter present, AppLock &lock, bool enabling) override;

    QCoro::Task<void> previewArchive(QQuickWindow *window, czk::FileItem archive) override;
    QCoro::Task<void> showBackgroundExtract(QQuickWindow *window) override;
    QCoro::Task<void> renameInBatch(SheetHost &host, QQuickWindow *window, QList<czk::FileItem> items,
                                    QSet<QString> folderNames,
                                    std::function<void(qint64)> finished, std::function<void(qint64)> restored,
                                    platform::CancelToken token) override;
    // The strings are taken by value because this is a coroutine: it may be suspended after the
    // caller's own strings are gone.
    QCoro::Task<void> manageFamilyShare(QQuickWindow *window, QString shareId, QString fileName, QString fileId,
                                        platform::CancelToken token) override;

    QCoro::Task<void> showShareDialog(QQuickWindow *window, ShareRequest request, ShareDialogExits exits,
                                      platform::CancelToken token) override;

    void downloadSharedFile(std::function<QCoro::Task<czk::DownloadInfo>()> resolver,
                            const czk::ShareDetailFile &file, DownloadRefused refused = {}) override;
    // The result is the sheet's answer, unconverted; the caller has to know which kind of value
    // the sheet puts into the QVariant.
    QCoro::Task<std::optional<QVariant>> pickDriveFolder(SheetHost &host, platform::CancelToken token,
                                                         SheetHost::Over over, PickerRecents recents) override;

private:
    PhotoViewerServices photoViewerServices() const;

    // Has to stay ahead of m_webWindows, because the constructor builds the web windows from this
    // member and members are initialised in the order of their declaration.
    AppDestinationServices m_services;
    ViewerWindows m_viewers;
    AppWebWindows m_webWindows;
    // Guarded pointers to objects owned elsewhere. They turn null by themselves when a player is
    // destroyed, which is what the open calls test before use.
    QPointer<VideoPlayerCoordinator> m_videoPlayer;
    QPointer<AudioPlayerCoordinator> m_audioPlayer;
};

} // namespace quorvel
