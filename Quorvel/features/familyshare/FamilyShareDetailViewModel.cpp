/*
 * Holds the state of browsing one shared folder: the path of crumbs, the files of its last crumb,
 * the page, sort, filter and selection, and the user's rights. Moving along the path or changing
 * sort or filter goes back to page 1 and queues loadFiles(), which asks for the folder then open;
 * pages are cut from that loaded list without a new request. Changes to this state are announced
 * by filesChanged, and the rights, members and error text have signals of their own. The model may
 * be destroyed during a request, so the loads that write to it hold a QPointer and test it after
 * the wait.
 */
#include "Quorvel/features/familyshare/FamilyShareDetailViewModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/features/familyshare/ShareModelSupport.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/CallHelpers.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/log/LogCaught.h"

#include <QPointer>


namespace quorvel {

// m_lifetime and m_service are built from m_services, so it must stay declared before them:
// members are initialised in order of declaration, not in the order of this list.
FamilyShareDetailViewModel::FamilyShareDetailViewModel(FamilyShareServices services, czk::FamilyShareItem share,
                                                       QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_lifetime(m_services.screen.lifetime.child()),
      m_service(std::make_shared<czk::FamilyShareService>(m_services.screen.api)), m_share(std::move(share))
{
    m_toast = std::make_unique<FilesToast>([clock = m_services.screen.clock] { return clock; }, m_lifetime);
    connect(m_toast.get(), &FilesToast::changed, this, &FamilyShareDetailViewModel::toastChanged);
    // The summary line is a formatted text of the interface language.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &FamilyShareDetailViewModel::filesChanged);
    m_fileCount = m_share.fileCount;
    m_totalSize = m_share.totalSize;
    // The root crumb. The path never gets shorter than one crumb: setPathStack() refuses an empty
    // list, goToCrumb() keeps at least the first, and goUp() stops at the root.
    m_pathStack = {czk::ShareCrumb{m_share.shareFid, m_share.fileName}};
    connect(&m_services.screen.events, &AppEvents::uploadDirectorySettled, this, [this](const QString &directoryId) {
        // Compared with the folder open when the signal arrives, so uploads that settle in other
        // folders cause no reload.
        if (directoryId == currentCid())
            startTask([](FamilyShareDetailViewModel &model) { return model.loadFiles(); });
    });
}

FamilyShareDetailViewModel::~FamilyShareDetailViewModel()
{
    // Cancels the child token made in the constructor, which the toast was given as well.
    m_lifetime.cancel();
}

void FamilyShareDetailViewModel::startTask(std::function<QCoro::Task<void>(FamilyShareDetailViewModel &)> body)
{
    // The body runs later from the queue. If the model is gone by then, the pointer is null and
    // the body is skipped.
    startQueuedTask(this,
                    [self = QPointer<FamilyShareDetailViewModel>(this), body = std::move(body)]() -> QCoro::Task<void> {
                        if (self)
                            co_await body(*self);
                    });
}

// ---- state

void FamilyShareDetailViewModel::setPathStack(QList<czk::ShareCrumb> crumbs)
{
    // Replaces only the crumbs. Unlike goToCrumb() it starts no load, so the old files stay until
    // one is started.
    if (crumbs.isEmpty())
        return;
    m_pathStack = std::move(crumbs);
    emit filesChanged();
}

void FamilyShareDetailViewModel::setCurrentPage(int page)
{
    // Only the lower bound is kept here, so 0 becomes 1; loadFiles() brings a page past the end
    // back when a listing arrives.
    m_currentPage = std::max(1, page);
    emit filesChanged();
}

void FamilyShareDetailViewModel::setPageSize(int size)
{
    m_pageSize = std::max(1, size);
    emit filesChanged();
}

void FamilyShareDetailViewModel::setSelected(QSet<QString> ids)
{
    m_selected = std::move(ids);
    emit filesChanged();
}

void FamilyShareDetailViewModel::setGridMode(bool grid)
{
    m_viewMode = grid ? ShareViewMode::grid : ShareViewMode::list;
    emit filesChanged();
}

void FamilyShareDetailViewModel::toggleSelection(const QString &fileId)
{
    if (!m_selected.remove(fileId))
        m_selected.insert(fileId);
    emit filesChanged();
}

void FamilyShareDetailViewModel::setErrorMessageText(const QString &text)
{
    // An empty text clears the message.
    m_errorMessage = text.isEmpty() ? std::nullopt : std::optional(text);
    emit errorMessageChanged();
}

void FamilyShareDetailViewModel::showToast(UiText text, bool isError)
{
    m_toast->show(std::move(text), isError);
}

void FamilyShareDetailViewModel::handleError(const std::exception_ptr &error)
{
    // Without a text for this error, the message shown before stays.
    if (const auto text = shareFailureText(m_services.screen, error, true))
        setErrorMessageText(*text);
}

// ---- derived

QString FamilyShareDetailViewModel::currentCid() const
{
    return m_pathStack.isEmpty() ? m_share.shareFid : m_pathStack.last().cid;
}

int FamilyShareDetailViewModel::totalPages() const
{
    // Counted over the whole loaded list, as paging is local.
    return sharePageCount(m_files.size(), m_pageSize);
}

QList<czk::ShareDetailFile> FamilyShareDetailViewModel::pageFiles() const
{
    return sharePage(m_files, m_currentPage, m_pageSize);
}

// Ticks on other pages are left out: with a ticked on page 1 and b on page 2, page 2 gives only b.
QList<czk::ShareDetailFile> FamilyShareDetailViewModel::selectedPageFiles() const
{
    QList<czk::ShareDetailFile> chosen;
    for (const auto &file : pageFiles()) {
        if (m_selected.contains(file.fid))
            chosen.append(file);
    }
    return chosen;
}

qsizetype FamilyShareDetailViewModel::folderCount() const
{
    return std::count_if(m_files.begin(), m_files.end(), [](const auto &file) { return file.isFolder; });
}

QString FamilyShareDetailViewModel::summaryText() const
{
    // The counts follow the loaded list, while the size was taken from the share at construction.
    return itemsSummary(m_files.size(), folderCount(), formatFileSize(m_totalSize));
}

bool FamilyShareDetailViewModel::canDelete(const czk::ShareDetailFile &file) const
{
    // The owner may delete anything; in another's share, only the user's own uploads qualify, and
    // without a session none do. The uploader's id is text, so the numeric user id is converted
    // before comparing.
    if (m_share.shareKind == czk::FamilyShareKind::mine)
        return true;
    const auto &session = m_services.screen.account.session();
    return session && file.uploaderUid == QString::number(session->userId);
}

// Gives nothing for a user outside the loaded members, and so for everyone before
// loadHeaderMembers() has succeeded.
std::optional<QUrl> FamilyShareDetailViewModel::avatarURL(const QString &userId) const
{
    for (const auto &member : m_headerMembers) {
        if (member.userId == userId)
            return member.face;
    }
    return std::nullopt;
}

// ---- listing

QCoro::Task<void> FamilyShareDetailViewModel::loadFiles()
{
    QPointer<FamilyShareDetailViewModel> self(this);
    const auto service = m_service;
    // Numbers this load. If load 1 answers after load 2 has started, 1 no longer equals the
    // counter and its answer is dropped; the loading flag then stays set for load 2 to clear.
    const quint64 generation = ++m_loadGeneration;
    m_isLoading = true;
    emit filesChanged();
    std::optional<czk::ShareFileListPage> page;
    std::exception_ptr failure;
    try {
        // One request from offset 0 fetches up to kListLimit entries, already sorted and filtered
        // by the arguments sent.
        page = co_await service->fetchFiles(currentCid(), m_share.shareId, 0, kListLimit, m_sortAsc,
                                            czk::FileSort::toRaw(m_sortField), int(czk::toRaw(m_typeFilter)));
    } catch (...) {
        // Kept for later instead of handled here, so that the check below also silences the
        // failure of an outdated load.
        failure = std::current_exception();
    }
    // Only the latest listing applies, so a folder's entries never land under another's crumb.
    if (!self || generation != self->m_loadGeneration)
        co_return;
    if (page) {
        self->m_files = page->files;
        // The ticks belonged to the old listing. After a failure the old files and their ticks
        // both stay.
        self->m_selected.clear();
        // A shorter list may end before the page shown: on page 5 with 3 pages left, this gives 3.
        self->m_currentPage = std::min(self->m_currentPage, self->totalPages());
    } else {
        self->handleError(failure);
    }
    self->m_isLoading = false;
    emit self->filesChanged();
}

QCoro::Task<void> FamilyShareDetailViewModel::loadHeaderMembers()
{
    QPointer<FamilyShareDetailViewModel> self(this);
    const auto service = m_service;
    try {
        QList<czk::ShareMember> members = co_await service->fetchMembers(m_share.shareId);
        if (self) {
            self->m_headerMembers = std::move(members);
            emit self->membersChanged();
        }
    } catch (...) {
        platform::logCaught("FamilyShareDetailViewModel：读取成员");
        // The header keeps what it showed.
    }
}

QCoro::Task<void> FamilyShareDetailViewModel::loadPrivileges()
{
    // For a share of any other kind all three rights are granted at once, without a request.
    if (m_share.shareKind != czk::FamilyShareKind::others) {
        m_canUpload = m_canDownload = m_canCopy = true;
        emit rightsChanged();
        co_return;
    }
    QPointer<FamilyShareDetailViewModel> self(this);
    const auto service = m_service;
    std::optional<czk::ShareSelfInfo> info;
    try {
        info = co_await service->fetchMemberInfo(m_share.shareId);
    } catch (...) {
        platform::logCaught("FamilyShareDetailViewModel：读取用户权益");
        // The rights stay as they were.
    }
    // `info` is empty when the request failed.
    if (!self || !info)
        co_return;
    const czk::SharePrivilege rights = info->privileges.effective();
    self->m_canUpload = rights.contains(czk::SharePrivilege::upload);
    self->m_canDownload = rights.contains(czk::SharePrivilege::download);
    self->m_canCopy = rights.contains(czk::SharePrivilege::copy);
    emit self->rightsChanged();
}

// The queued load reads the folder, sort and filter when it runs, so callers set them before
// calling this. The page is reset first, as loadFiles() keeps the current page where it can.
void FamilyShareDetailViewModel::reloadFromFirstPage()
{
    m_currentPage = 1;
    emit filesChanged();
    startTask([](FamilyShareDetailViewModel &self) { return self.loadFiles(); });
}

void FamilyShareDetailViewModel::goToCrumb(int index)
{
    if (index < 0 || index >= m_pathStack.size())
        return;
    // Keeps the crumbs up to and including the index: A, B, C with index 1 becomes A, B.
    m_pathStack = m_pathStack.first(index + 1);
    reloadFromFirstPage();
}

// `parentIndex` is the crumb that the folder lies under, which needn't be the last. With the path
// A, B, C and index 0, opening D gives A, D.
void FamilyShareDetailViewModel::openSubfolder(int parentIndex, const czk::ShareCrumb &folder)
{
    if (parentIndex < 0 || parentIndex >= m_pathStack.size())
        return;
    // The folder is already the next crumb, so the path is only cut back to it: opening B under A
    // in A, B, C gives A, B.
    if (parentIndex + 1 < m_pathStack.size() && m_pathStack[parentIndex + 1].cid == folder.cid) {
        goToCrumb(parentIndex + 1);
        return;
    }
    m_pathStack = m_pathStack.first(parentIndex + 1);
    m_pathStack.append(folder);
    // Cleared now, so that ids of the folder just left don't stay ticked while the load runs or if
    // it fails.
    m_selected.clear();
    reloadFromFirstPage();
}

void FamilyShareDetailViewModel::goUp()
{
    if (m_pathStack.size() < 2)
        return;
    m_pathStack.removeLast();
    reloadFromFirstPage();
}

// Reads a folder's direct subfolders for the caller and leaves the model's own list, path and
// loading flag alone. It uses its own fixed sort order instead of the user's. Failures pass to the
// caller, and no member is read after the wait.
QCoro::Task<QList<czk::ShareDetailFile>> FamilyShareDetailViewModel::subfolders(QString folderId)
{
    const auto service = m_service;
    const czk::ShareFileListPage page = co_await service->fetchFiles(
        folderId, m_share.shareId, 0, kListLimit, false, czk::FileSort::toRaw(czk::FileSort::Field::createTime), 0);
    QList<czk::ShareDetailFile> folders;
    for (const auto &file : page.files) {
        if (file.isFolder)
            folders.append(file);
    }
    co_return folders;
}

// Sorting is done by the request, not on the loaded list, so a new order needs a new load.
void FamilyShareDetailViewModel::setSort(czk::FileSort::Field field, bool ascending)
{
    m_sortField = field;
    m_sortAsc = ascending;
    reloadFromFirstPage();
}

void FamilyShareDetailViewModel::setTypeFilter(czk::FileTypeFilter filter)
{
    // Set before the reload, because loadFiles() sends the filter with its request.
    m_typeFilter = filter;
    reloadFromFirstPage();
}

} // namespace quorvel
