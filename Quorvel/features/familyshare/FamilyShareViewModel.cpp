/*
 * Keeps the fetched shares in memory and derives the view from them on demand: type filter and
 * search first, then the page cut from what is left. The list setters store their value and emit
 * listChanged, which the screen follows. Changes to shares go through listAction, which waits for
 * the service call, sends a failure to the error text and a success to the toast, then loads the
 * list again if asked. Loads are numbered, so an answer overtaken by a newer load is dropped.
 */
#include "Quorvel/features/familyshare/FamilyShareViewModel.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/share/ContactService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/features/familyshare/ShareModelSupport.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/CallHelpers.h"

#include <QPointer>


namespace quorvel {

namespace {

// Shares a folder, or ends its share, ignoring the service's warnings.
QCoro::Task<void> shareFolder(std::shared_ptr<czk::FamilyShareService> shares, QString fileId, int option)
{
    co_await shares->createShare(fileId, option, true);
}

} // namespace

// The later members read m_services, not the parameter it was moved from, so m_services must be
// declared before them.
FamilyShareViewModel::FamilyShareViewModel(FamilyShareServices services, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_lifetime(m_services.screen.lifetime.child()),
      m_service(std::make_shared<czk::FamilyShareService>(m_services.screen.api)),
      m_fileService(std::make_shared<czk::FileService>(m_services.screen.api))
{
    m_toast = std::make_unique<FilesToast>([clock = m_services.screen.clock] { return clock; }, m_lifetime);
    connect(m_toast.get(), &FilesToast::changed, this, &FamilyShareViewModel::toastChanged);
}

FamilyShareViewModel::~FamilyShareViewModel()
{
    m_lifetime.cancel();
}

void FamilyShareViewModel::startTask(std::function<QCoro::Task<void>(FamilyShareViewModel &)> body)
{
    startQueuedTask(this, [self = QPointer<FamilyShareViewModel>(this), body = std::move(body)]() -> QCoro::Task<void> {
        // The model is checked once, at the start. A body that waits and then uses its reference
        // again needs its own check, as load() has.
        if (self)
            co_await body(*self);
    });
}

std::shared_ptr<czk::ContactService> FamilyShareViewModel::contactService()
{
    if (!m_contactService)
        m_contactService = std::make_shared<czk::ContactService>(m_services.screen.api);
    return m_contactService;
}

// ---- list state

void FamilyShareViewModel::setTypeFilter(ShareTypeTab tab)
{
    m_typeFilter = tab;
    emit listChanged();
}

void FamilyShareViewModel::setTypeFilterRaw(const QString &raw)
{
    if (const auto tab = shareTypeTabFromRaw(raw))
        setTypeFilter(*tab);
}

void FamilyShareViewModel::setSearch(const QString &text)
{
    m_search = text;
    emit listChanged();
}

void FamilyShareViewModel::setCurrentPage(int page)
{
    // Only the lower end is kept here: 0 or -3 becomes 1. The upper end is left to the caller and
    // to load().
    m_currentPage = std::max(1, page);
    emit listChanged();
}

void FamilyShareViewModel::setPageSize(int size)
{
    m_pageSize = std::max(1, size);
    emit listChanged();
}

void FamilyShareViewModel::setGridMode(bool grid)
{
    m_viewMode = grid ? ShareViewMode::grid : ShareViewMode::list;
    emit listChanged();
}

void FamilyShareViewModel::setOpenedShare(std::optional<czk::FamilyShareItem> item)
{
    m_openedShare = std::move(item);
    emit listChanged();
}

QList<czk::FamilyShareItem> FamilyShareViewModel::filteredItems() const
{
    QList<czk::FamilyShareItem> kept;
    const QString needle = czk::trimmedSpacesAndTabs(m_search);
    for (const auto &item : m_items) {
        // The tab's word is compared with the share kind's word, so the two spellings must stay
        // the same.
        if (m_typeFilter != ShareTypeTab::all && czk::rawValue(item.shareKind) != toRaw(m_typeFilter))
            continue;
        // Matching ignores case and the spaces around the search: " photo " finds "Photos 2". A
        // search of spaces alone keeps every name.
        if (!needle.isEmpty() && !item.fileName.contains(needle, Qt::CaseInsensitive))
            continue;
        kept.append(item);
    }
    return kept;
}

QList<czk::FamilyShareItem> FamilyShareViewModel::pageItems() const
{
    return sharePage(filteredItems(), m_currentPage, m_pageSize);
}

int FamilyShareViewModel::totalPages() const
{
    return sharePageCount(filteredItems().size(), m_pageSize);
}

// ---- outcomes

void FamilyShareViewModel::setErrorMessageText(const QString &text)
{
    // An empty text means no error, which is how the screen clears the message once its alert has
    // closed.
    m_errorMessage = text.isEmpty() ? std::nullopt : std::optional(text);
    emit errorMessageChanged();
}

void FamilyShareViewModel::showToast(UiText text, bool isError)
{
    m_toast->show(std::move(text), isError);
}

void FamilyShareViewModel::handleError(const std::exception_ptr &error)
{
    // Some failures yield no text; they leave the current message as it is.
    if (const auto text = shareFailureText(m_services.screen, error, false))
        setErrorMessageText(*text);
}

QString FamilyShareViewModel::myUserId() const
{
    return m_services.screen.account.userInfo() ? QString::number(m_services.screen.account.userInfo()->userId) : QString();
}

// ---- list operations

QCoro::Task<void> FamilyShareViewModel::load()
{
    QPointer<FamilyShareViewModel> self(this);
    const quint64 generation = ++m_loadGeneration;
    m_isLoading = true;
    emit listChanged();
    // This copy keeps the service alive through the request even if the model goes meanwhile.
    const auto service = m_service;
    std::optional<czk::FamilySharePage> page;
    std::exception_ptr failure;
    try {
        page = co_await service->fetchShares(0, kListLimit);
    } catch (...) {
        // Only stored here, because the model may have gone during the wait and must be checked
        // before handleError runs on it.
        failure = std::current_exception();
    }
    // Only the latest load applies its answer and ends the loading state.
    if (!self || generation != m_loadGeneration)
        co_return;
    if (page) {
        m_items = page->items;
        // The items are replaced first because totalPages() counts them: on page 3, an answer that
        // leaves 2 pages moves the view to page 2. A failed load keeps the old items.
        m_currentPage = std::min(m_currentPage, totalPages());
    } else {
        handleError(failure);
    }
    m_isLoading = false;
    emit listChanged();
}

QCoro::Task<void> FamilyShareViewModel::listAction(QCoro::Task<void> call, UiText toast, bool reload)
{
    QPointer<FamilyShareViewModel> self(this);
    // The failure comes back as a value, so one check of the model covers both outcomes.
    const std::exception_ptr failure = co_await attemptCall(std::move(call));
    if (!self)
        co_return;
    if (failure) {
        handleError(failure);
        co_return;
    }
    showToast(std::move(toast), false);
    if (reload)
        co_await load();
}

QCoro::Task<void> FamilyShareViewModel::createSharedFolder(QString name)
{
    const QString trimmed = czk::trimmedSpacesAndTabs(name);
    // A name of spaces alone ends here, before any request is made.
    if (trimmed.isEmpty()) {
        showToast(UiText::key(QStringLiteral("请输入文件夹名称")), true);
        co_return;
    }
    // The services come in as parameters rather than through the model, so both steps can finish
    // after the model has gone. The events object is only referenced and must outlive them.
    auto create = [](std::shared_ptr<czk::FileService> files, std::shared_ptr<czk::FamilyShareService> shares,
                     AppEvents &events, QString name) -> QCoro::Task<void> {
        const QString folderId = co_await files->createFolder(QStringLiteral("0"), name);
        // The root has a new folder, shared or not: the file panes on it list it.
        emit events.folderContentsChanged({QStringLiteral("0")});
        // If this call fails, the new folder stays in the root unshared; listAction then reports
        // the failure and does not load.
        co_await shares->createShare(folderId, czk::FamilyShareService::kShareFolder, true);
    };
    co_await listAction(create(m_fileService, m_service, m_services.screen.events, trimmed),
                        UiText::format(QStringLiteral("已创建共享文件夹「%@」"), trimmed), true);
}

QCoro::Task<void> FamilyShareViewModel::shareExistingFolder(QString fileId, QString name)
{
    co_await listAction(shareFolder(m_service, fileId, czk::FamilyShareService::kShareFolder),
                        UiText::format(QStringLiteral("已将「%@」设为共享"), name), true);
}

QCoro::Task<void> FamilyShareViewModel::cancelShare(czk::FamilyShareItem item)
{
    // Ending a share goes by the folder's own id, as creating one does, whereas quitShare goes by
    // the share id.
    co_await listAction(shareFolder(m_service, item.shareFid, czk::FamilyShareService::kEndShare), UiText::key(QStringLiteral("已取消共享")), true);
}

QCoro::Task<void> FamilyShareViewModel::quitShare(czk::FamilyShareItem item, bool deleteFiles)
{
    const auto service = m_service;
    co_await listAction(service->quitShare(item.shareId, deleteFiles), UiText::key(QStringLiteral("已退出共享")), true);
}

QCoro::Task<void> FamilyShareViewModel::transferToDrive(czk::FamilyShareItem item, QString targetCid)
{
    const auto service = m_service;
    // Copying out leaves the list of shares as it was, so no reload is asked for. The shared
    // folder goes as a whole, as a list of one id.
    co_await listAction(service->copyToDrive(targetCid, item.shareId, {item.shareFid},
                                               czk::FamilyShareService::kCopyToDrive),
                        UiText::key(QStringLiteral("已转存到我的网盘")), false);
}

} // namespace quorvel
