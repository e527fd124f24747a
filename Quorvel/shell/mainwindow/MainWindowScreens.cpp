/*
 * Builds the state objects behind the window's screens and parents them to one MainWindowScreens,
 * which keeps plain pointers to them. The constructor wires them to the environment's services and
 * to the window's callbacks, and its order matters, since page models and the files workspace are
 * built over models made earlier. Afterwards a SidebarRoute picks a model through screenFor or
 * paneFor, and the refresh coroutines work on the same objects. File panes are refreshed through
 * the callbacks in m_panes, the other models through their own methods. The coroutines hold a
 * QPointer to the object because it may be destroyed while they are suspended.
 */
#include "Quorvel/shell/mainwindow/MainWindowScreens.h"

#include "Quorvel/shell/app/AppDelegate.h"
#include "Quorvel/shell/app/AppEnvironment.h"
#include "Quorvel/features/files/model/FilesLabelList.h"
#include "Quorvel/features/files/workspace/SecondaryFilesPaneStore.h"
#include "Quorvel/features/recycle/RecentOperationsViewModel.h"
#include "Quorvel/features/recycle/RecycleBinViewModel.h"
#include "Quorvel/features/tags/TagsViewModel.h"

#include <QPointer>

#include <vector>

namespace quorvel {

// panes is moved out of dependencies before the body runs, so the body must use m_panes if it
// needs those callbacks.
MainWindowScreens::MainWindowScreens(AppEnvironment &env, Dependencies dependencies, QObject *parent)
    : QObject(parent), m_panes(std::move(dependencies.panes))
{
    const std::shared_ptr<platform::Clock> &clock = dependencies.clock;
    // Copied, since the lambdas below keep it long after the dependencies parameter is gone. They
    // call it without a check, so the window has to supply a callable.
    const std::function<void(const QString &)> openFolder = dependencies.openFolder;
    m_transferModel = new TransferViewModel(env.transferServices(), clock, this);
    connect(m_transferModel, &TransferViewModel::openUploadedDirectory, this,
            [openFolder](const QString &folderId) { openFolder(folderId); });
    m_listenModel = new ListenShelfViewModel(env.screenServices(), this);
    m_watchModel = new WatchShelfViewModel(env.screenServices(), this);
    // Each pane lists through the environment's file service.
    m_filesModel = new FilesViewModel(env.filesServices(), false, std::nullopt, true, true, this);
    m_secondaryFilesStore = new SecondaryFilesPaneStore(env.filesServices(), this);
    {
        // allFilesPanes() reads m_filesModel and m_secondaryFilesStore, so both must exist by now.
        // It returns a fresh array on each call; the named local makes begin() and end() come from
        // the same one.
        const auto panes = allFilesPanes();
        m_filesWorkspace = new FilesWorkspaceModel({panes.begin(), panes.end()}, std::move(dependencies.activePane),
                                                   env.defaults(), this);
    }
    // The starred and recent lists are the same class as the all-files pane, over the same file
    // service, and differ only in their constructor arguments and the history flag set on the two
    // recent ones.
    m_starredModel = new FilesViewModel(env.filesServices(), true, std::nullopt, false, false, this);
    m_recentUploadModel = new FilesViewModel(env.filesServices(), false, FilesViewModel::HistoryKind::upload, false, false, this);
    m_recentUploadModel->setIsHistoryList(true);
    m_recentReceiveModel = new FilesViewModel(env.filesServices(), false, FilesViewModel::HistoryKind::receive, false, false, this);
    m_recentReceiveModel->setIsHistoryList(true);
    m_recentOperationModel = new RecentOperationsViewModel(env.screenServices(), this);
    m_recentPage = new RecentOperationsPageModel(
        *m_recentOperationModel, RecentOperationsPageServices{env.screenServices(), env.extraction()}, this);
    m_tagsModel = new TagsViewModel(env.screenServices(), this);
    m_tagFilesModel = new FilesViewModel(env.filesServices(), false, std::nullopt, false, false, this);
    // The page works over the two tag models by reference, so they are made first.
    m_tagsPage = new TagsPageModel(*m_tagsModel, labelFilesList(*m_tagFilesModel), this);
    m_accountModel = new AccountViewModel(env, clock, this);
    m_recycleModel = new RecycleBinViewModel(env.screenServices(), this);
    m_recyclePage = new RecycleBinPageModel(*m_recycleModel, clock, this);
    {
        // The page models keep these callbacks, so they hold a guarded pointer: once this object
        // is gone, locating does nothing and filesModel gives null.
        QPointer<MainWindowScreens> self = this;
        m_recyclePage->onLocate = [self, openFolder](const QString &folderId) {
            if (self)
                openFolder(folderId);
        };
        m_recentPage->onLocate = m_recyclePage->onLocate;
        m_recentPage->filesModel = [self]() -> PhotoPane * { return self ? self->allFilesPanes()[0]->photoPane() : nullptr; };
    }
    m_shareModel = new ShareViewModel(env.screenServices(), this);
    m_familyShareModel = new FamilyShareViewModel(env.familyShareServices(), this);
    m_cloudModel = new CloudDownloadViewModel({env.screenServices(), env.uploadService()}, this);
    m_uploadTestModel = new UploadTestViewModel(env.uploadService(), clock, this);
    m_webLoginReceiver = new WebLoginAuthReceiver({env.screenServices(), env.webLogin()}, clock, {}, this);
    WebDownloadReceiver::Dependencies downloads;
    downloads.delegate = dependencies.delegate;
    downloads.bringAppToFront = dependencies.bringAppToFront;
    // Without a window toast tellRefusal keeps its default value. The true marks the message as an
    // error.
    if (const auto toast = dependencies.windowToast)
        downloads.tellRefusal = [toast](UiText reason) { toast(std::move(reason), true); };
    // The directory is passed as a function, so it is read from the environment at each call and a
    // later change is picked up. The lambda holds the environment's address, so env must outlive
    // the receiver.
    m_webDownloadReceiver = new WebDownloadReceiver(
        {env.screenServices(), [env = &env] { return env->downloadDirectory(); }}, std::move(downloads), this);
}

// The models are not deleted here: they were given this object as parent, and QObject's destructor
// deletes children after members such as m_panes are gone.
MainWindowScreens::~MainWindowScreens() = default;

std::array<FilesViewModel *, 4> MainWindowScreens::allFilesPanes() const
{
    // Index 0 has to stay m_filesModel, because the recent page's filesModel callback takes its
    // photo pane from there.
    const auto &secondary = m_secondaryFilesStore->models();
    return {m_filesModel, secondary[0], secondary[1], secondary[2]};
}

FilesViewModel *MainWindowScreens::paneFor(SidebarRoute route) const
{
    switch (route) {
    case SidebarRoute::starred:
        return m_starredModel;
    case SidebarRoute::recentUpload:
        return m_recentUploadModel;
    case SidebarRoute::recentReceive:
        return m_recentReceiveModel;
    // The tags route lands here too and gets m_filesModel, not m_tagFilesModel;
    // refreshStaleContent therefore names the tag pane itself.
    default:
        return m_filesModel;
    }
}

QObject *MainWindowScreens::screenFor(SidebarRoute route) const
{
    // There is no default label, so a compiler that checks enum switches can point out a route
    // added without a screen. A value matching no case falls through to null.
    switch (route) {
    case SidebarRoute::listen:
        return m_listenModel;
    case SidebarRoute::watch:
        return m_watchModel;
    case SidebarRoute::allFiles:
        return m_filesModel;
    case SidebarRoute::starred:
    case SidebarRoute::recentUpload:
    case SidebarRoute::recentReceive:
        return paneFor(route);
    case SidebarRoute::recentOperation:
        return m_recentOperationModel;
    case SidebarRoute::tags:
        return m_tagsModel;
    case SidebarRoute::recycleBin:
        return m_recycleModel;
    case SidebarRoute::transfer:
        return m_transferModel;
    case SidebarRoute::cloudDownload:
        return m_cloudModel;
    case SidebarRoute::share:
        return m_shareModel;
    case SidebarRoute::familyShare:
        return m_familyShareModel;
    case SidebarRoute::uploadTest:
        return m_uploadTestModel;
    case SidebarRoute::settings:
        return m_accountModel;
    }
    return nullptr;
}

QCoro::Task<void> MainWindowScreens::revalidatePane(FilesViewModel *pane)
{
    // The callback is optional; without it the task completes with nothing done.
    if (m_panes.revalidateIfStale)
        co_await m_panes.revalidateIfStale(*pane);
}

QCoro::Task<void> MainWindowScreens::reloadPane(FilesViewModel *pane)
{
    if (m_panes.reload)
        co_await m_panes.reload(*pane, false);
}

QCoro::Task<void> MainWindowScreens::refreshStaleContent(SidebarRoute route)
{
    QPointer<MainWindowScreens> self = this;
    switch (route) {
    case SidebarRoute::listen:
        co_await m_listenModel->refreshStaleThumbnails();
        break;
    case SidebarRoute::watch:
        co_await m_watchModel->refreshStaleThumbnails();
        break;
    case SidebarRoute::allFiles:
        // Panes are revalidated one after another. If the window goes away while the second is
        // awaited, the third pass finds self null and returns before touching its pane pointer.
        // The other cases await once and use no member afterwards, so they need no check.
        for (FilesViewModel *pane : allFilesPanes()) {
            if (!self)
                co_return;
            co_await self->revalidatePane(pane);
        }
        break;
    case SidebarRoute::starred:
    case SidebarRoute::recentUpload:
    case SidebarRoute::recentReceive:
        co_await revalidatePane(paneFor(route));
        break;
    case SidebarRoute::recentOperation:
        co_await m_recentOperationModel->refreshStaleThumbnails();
        break;
    case SidebarRoute::tags:
        co_await revalidatePane(m_tagFilesModel);
        break;
    // Routes without a case, such as transfer, share or settings, have nothing revalidated here.
    default:
        break;
    }
}

QCoro::Task<void> MainWindowScreens::reloadAllContent()
{
    // Each step starts only when the one before has finished, and the next reads a member, so self
    // is tested after every await but the last. A new step needs the same test before it.
    QPointer<MainWindowScreens> self = this;
    std::vector<FilesViewModel *> panes;
    for (FilesViewModel *pane : allFilesPanes())
        panes.push_back(pane);
    // Seven panes in all: the four of the all-files page, then starred and the two recent lists.
    // The tag pane waits until the tags have been reloaded.
    panes.insert(panes.end(), {m_starredModel, m_recentUploadModel, m_recentReceiveModel});
    for (FilesViewModel *pane : panes) {
        co_await reloadPane(pane);
        if (!self)
            co_return;
    }
    co_await m_recentOperationModel->reload();
    if (!self)
        co_return;
    co_await m_tagsModel->reload();
    if (!self)
        co_return;
    co_await reloadPane(m_tagFilesModel);
    if (!self)
        co_return;
    co_await m_listenModel->load(true);
    if (!self)
        co_return;
    co_await m_watchModel->load(true);
    if (!self)
        co_return;
    co_await m_recycleModel->reload();
    if (!self)
        co_return;
    co_await m_shareModel->load();
    if (!self)
        co_return;
    co_await m_familyShareModel->load();
    if (!self)
        co_return;
    co_await m_cloudModel->load();
    if (!self)
        co_return;
    co_await m_accountModel->refresh();
}

} // namespace quorvel
