#pragma once

#include "Quorvel/features/clouddownload/CloudDownloadViewModel.h"
#include "Quorvel/features/familyshare/FamilyShareViewModel.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/features/files/workspace/FilesWorkspaceModel.h"
#include "Quorvel/features/listen/ListenShelfViewModel.h"
#include "Quorvel/shell/mainwindow/AccountViewModel.h"
#include "Quorvel/shell/mainwindow/FilesPaneOperations.h"
#include "Quorvel/shell/mainwindow/SidebarRoute.h"
#include "Quorvel/features/recycle/RecentOperationsPageModel.h"
#include "Quorvel/features/recycle/RecycleBinPageModel.h"
#include "Quorvel/features/sharelist/ShareViewModel.h"
#include "Quorvel/features/tags/TagsPageModel.h"
#include "Quorvel/features/transfers/TransferViewModel.h"
#include "Quorvel/features/transfers/UploadTestViewModel.h"
#include "Quorvel/features/watch/WatchShelfViewModel.h"
#include "Quorvel/features/webbridge/WebDownloadReceiver.h"
#include "Quorvel/features/webbridge/WebLoginAuthReceiver.h"
#include "platform/async/Clock.h"

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <memory>

namespace quorvel {

class AppDelegate;
class AppEnvironment;
class RecentOperationsViewModel;
class RecycleBinViewModel;
class SecondaryFilesPaneStore;
class TagsViewModel;

// The main window's screens: one state object per screen (and per file pane), made once and
// kept for the window's whole life, so that a screen left and shown again finds its state; and
// what concerns them all: which one shows a route, and their refreshes. Main thread.
class MainWindowScreens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(quorvel::AccountViewModel *accountModel READ accountModel CONSTANT FINAL)
    Q_PROPERTY(quorvel::TransferViewModel *transferModel READ transferModel CONSTANT FINAL)
    Q_PROPERTY(quorvel::UploadTestViewModel *uploadTestModel READ uploadTestModel CONSTANT FINAL)
    // The all-files page's panes over filesModel and the three secondary panes.
    Q_PROPERTY(quorvel::FilesWorkspaceModel *filesWorkspace READ filesWorkspace CONSTANT FINAL)
    // The all-files pane, through which the share-receive sheet's picker lists folders.
    Q_PROPERTY(quorvel::FilesViewModel *filesModel READ filesModel CONSTANT FINAL)
    // The web bridge's two confirmations over the window: web logins and web downloads.
    Q_PROPERTY(quorvel::WebLoginAuthReceiver *webLoginReceiver READ webLoginReceiver CONSTANT FINAL)
    Q_PROPERTY(quorvel::WebDownloadReceiver *webDownloadReceiver READ webDownloadReceiver CONSTANT FINAL)
    Q_PROPERTY(quorvel::CloudDownloadViewModel *cloudModel READ cloudModel CONSTANT FINAL)
    Q_PROPERTY(quorvel::ListenShelfViewModel *listenModel READ listenModel CONSTANT FINAL)
    Q_PROPERTY(quorvel::WatchShelfViewModel *watchModel READ watchModel CONSTANT FINAL)
    // The recycle-bin page's state over recycleModel.
    Q_PROPERTY(quorvel::RecycleBinPageModel *recyclePage READ recyclePage CONSTANT FINAL)
    Q_PROPERTY(quorvel::FamilyShareViewModel *familyShareModel READ familyShareModel CONSTANT FINAL)
    Q_PROPERTY(quorvel::ShareViewModel *shareModel READ shareModel CONSTANT FINAL)
    Q_PROPERTY(quorvel::TagsPageModel *tagsPage READ tagsPage CONSTANT FINAL)
    Q_PROPERTY(quorvel::RecentOperationsPageModel *recentPage READ recentPage CONSTANT FINAL)
public:
    struct Dependencies {
        std::shared_ptr<platform::Clock> clock;
        std::function<AppDelegate *()> delegate;
        std::function<void()> bringAppToFront;
        // The window's active pane of the all-files page.
        FilesWorkspaceModel::ActivePane activePane;
        // A screen asks to show a folder in the all-files page.
        std::function<void(const QString &folderId)> openFolder;
        FilesPaneOperations panes;
        // What a sheet of the window says once it has closed (a web download refused before any
        // byte), in the window's toast.
        std::function<void(UiText text, bool isError)> windowToast;
    };

    MainWindowScreens(AppEnvironment &env, Dependencies dependencies, QObject *parent = nullptr);
    ~MainWindowScreens() override;

    AccountViewModel *accountModel() const { return m_accountModel; }
    TransferViewModel *transferModel() const { return m_transferModel; }
    CloudDownloadViewModel *cloudModel() const { return m_cloudModel; }
    ListenShelfViewModel *listenModel() const { return m_listenModel; }
    WatchShelfViewModel *watchModel() const { return m_watchModel; }
    FilesViewModel *filesModel() const { return m_filesModel; }
    SecondaryFilesPaneStore *secondaryFilesStore() const { return m_secondaryFilesStore; }
    FilesWorkspaceModel *filesWorkspace() const { return m_filesWorkspace; }
    FilesViewModel *starredModel() const { return m_starredModel; }
    FilesViewModel *recentUploadModel() const { return m_recentUploadModel; }
    FilesViewModel *recentReceiveModel() const { return m_recentReceiveModel; }
    RecentOperationsViewModel *recentOperationModel() const { return m_recentOperationModel; }
    TagsViewModel *tagsModel() const { return m_tagsModel; }
    FilesViewModel *tagFilesModel() const { return m_tagFilesModel; }
    RecycleBinViewModel *recycleModel() const { return m_recycleModel; }
    RecycleBinPageModel *recyclePage() const { return m_recyclePage; }
    TagsPageModel *tagsPage() const { return m_tagsPage; }
    RecentOperationsPageModel *recentPage() const { return m_recentPage; }
    ShareViewModel *shareModel() const { return m_shareModel; }
    FamilyShareViewModel *familyShareModel() const { return m_familyShareModel; }
    UploadTestViewModel *uploadTestModel() const { return m_uploadTestModel; }
    WebLoginAuthReceiver *webLoginReceiver() const { return m_webLoginReceiver; }
    WebDownloadReceiver *webDownloadReceiver() const { return m_webDownloadReceiver; }

    // filesModel then the three secondary panes.
    std::array<FilesViewModel *, 4> allFilesPanes() const;
    // The pane of the starred and recent routes; filesModel for every other route.
    FilesViewModel *paneFor(SidebarRoute route) const;
    // The route's screen state: its screen's model, or a FilesViewModel for the file routes
    // (the settings route's is the account's).
    QObject *screenFor(SidebarRoute route) const;

    // What the route shows, revalidated where it is stale.
    QCoro::Task<void> refreshStaleContent(SidebarRoute route);
    // Every screen loaded again (the language changed).
    QCoro::Task<void> reloadAllContent();
    QCoro::Task<void> reloadPane(FilesViewModel *pane);

private:
    QCoro::Task<void> revalidatePane(FilesViewModel *pane);

    FilesPaneOperations m_panes;

    TransferViewModel *m_transferModel = nullptr;
    ListenShelfViewModel *m_listenModel = nullptr;
    WatchShelfViewModel *m_watchModel = nullptr;
    FilesViewModel *m_filesModel = nullptr;
    SecondaryFilesPaneStore *m_secondaryFilesStore = nullptr;
    FilesWorkspaceModel *m_filesWorkspace = nullptr;
    FilesViewModel *m_starredModel = nullptr;
    FilesViewModel *m_recentUploadModel = nullptr;
    FilesViewModel *m_recentReceiveModel = nullptr;
    RecentOperationsViewModel *m_recentOperationModel = nullptr;
    TagsViewModel *m_tagsModel = nullptr;
    FilesViewModel *m_tagFilesModel = nullptr;
    AccountViewModel *m_accountModel = nullptr;
    RecycleBinViewModel *m_recycleModel = nullptr;
    RecycleBinPageModel *m_recyclePage = nullptr;
    TagsPageModel *m_tagsPage = nullptr;
    RecentOperationsPageModel *m_recentPage = nullptr;
    ShareViewModel *m_shareModel = nullptr;
    FamilyShareViewModel *m_familyShareModel = nullptr;
    CloudDownloadViewModel *m_cloudModel = nullptr;
    UploadTestViewModel *m_uploadTestModel = nullptr;
    WebLoginAuthReceiver *m_webLoginReceiver = nullptr;
    WebDownloadReceiver *m_webDownloadReceiver = nullptr;
};

} // namespace quorvel
