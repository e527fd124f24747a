#pragma once

#include "Quorvel/foundation/ui/FilesMenuAction.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace quorvel {

// One drop of files on the floating upload ball (`AppEvents::floatingBallDroppedFiles`): a
// shared request, so every receiver sees the same one; the first that claims it handles it.
struct FloatingUploadDropRequest {
    QList<QUrl> urls;
    bool isClaimed = false;
};

// The events that travel between the rooms of the program: one signal per thing that happened,
// with its data typed. The shell makes one object for the whole program and hands it to every
// model with its services (`ScreenServices::events`); a model emits or connects by member
// function. Where a pane that emits also listens, it passes itself as `sender` and skips its
// own event. Main thread: connect with a receiver, so that a signal emitted on another thread
// is delivered on the receiver's.
class AppEvents : public QObject {
    Q_OBJECT

public:
    explicit AppEvents(QObject *parent = nullptr);

    // Asks the main window for a folder; an empty id asks for the root folder, "0".
    void requestFolder(const QString &directoryId);

    // The file-menu commands that the file list listening for them can carry out as it stands
    // (its selection, its folder), so the menus enable only those: set by that list (`owner`),
    // cleared by it when it stops listening; empty while no list listens (another page shows).
    void setFilesMenuActable(const QObject *owner, const QList<quorvel::FilesMenuAction> &actable);
    void clearFilesMenuActable(const QObject *owner);
    const QList<quorvel::FilesMenuAction> &filesMenuActable() const { return m_filesMenuActable; }

signals:
    // ---- folders and files
    // The uploads into a cloud folder have settled.
    void uploadDirectorySettled(const QString &directoryId);
    // Extracted files landed in a folder.
    void extractionCompleted(const QString &directoryId);
    // A file of a folder was renamed.
    void fileRenamed(const QString &directoryId, const QObject *sender);
    // Files moved: the folders involved and the moved files.
    void filesMoved(const QStringList &directoryIds, const QStringList &ids, const QObject *sender);
    // The entries of folders changed (an entry made there, a folder shared there); every pane
    // showing one lists it again.
    void folderContentsChanged(const QStringList &directoryIds, const QObject *sender = nullptr);
    // A pane's view mode changed ("grid" or "list").
    void filesViewModeChanged(const QString &mode, const QObject *sender);
    // The paging settings of the file lists changed.
    void filesPagingSettingsChanged();
    // Received share files were saved, into the folder when one is known.
    void shareReceiveSaved(const std::optional<QString> &directoryId);
    // A command of the menus for the active file list.
    void filesMenuActionTriggered(quorvel::FilesMenuAction action);
    void filesMenuActableChanged();

    // ---- the account
    void userLoggedOut();
    void spaceUsageChanged();
    void userProfileChanged();
    void cloudQuotaChanged();
    // A push of the purchase channel: its data type and product id.
    void paymentPushReceived(const QString &event, const QString &productId);

    // ---- requests to the main window
    // The purchase centre, at a tab's anchor (none: the default tab).
    void vipPurchaseRequested(const std::optional<QString> &anchor);
    void folderRequested(const QString &directoryId);
    void shareListRequested();
    void accountMenuToggleRequested();
    void settingsRequested();
    void updateCheckRequested();
    // A page of the main site in the in-app web window, titled by the key `title` (the window
    // reads it in the language shown, anew at a change of it).
    void webPageRequested(const QString &title, const QUrl &url);
    // Files dropped on the floating upload ball, to upload.
    void floatingBallDroppedFiles(std::shared_ptr<quorvel::FloatingUploadDropRequest> request);
    // The floating upload ball's preference changed.
    void floatingBallPreferenceChanged();

    // ---- hand-offs from outside the program
    // A web page's download requests are waiting to be taken.
    void webDownloadRequested();
    // Download links are waiting to be taken.
    void downloadLinksOpened();
    void torrentFileOpened(const QUrl &url);
    void uploadFilesRequested(const QList<QUrl> &urls);

private:
    const QObject *m_filesMenuOwner = nullptr;
    QList<quorvel::FilesMenuAction> m_filesMenuActable;
};

} // namespace quorvel
