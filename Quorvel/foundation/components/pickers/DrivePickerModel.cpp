/*
 * Runs the listing and the search behind the drive pickers and keeps one row model in step with
 * whichever is shown. A change of either ends in rowsChanged, which refills m_rows from
 * shownItems. Subclasses must call configure first: until then open and reload return without
 * doing anything. Failures of both paths meet in fail, which keeps just the latest message.
 */
#include "Quorvel/foundation/components/pickers/DrivePickerModel.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "Quorvel/foundation/components/PickerSort.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "platform/async/Clock.h"

#include <QPointer>

namespace quorvel {

DrivePickerModel::DrivePickerModel(QObject *parent) : QObject(parent)
{
    connect(&m_searchBox, &PickerSearch::changed, this, &DrivePickerModel::searchChanged);
    connect(this, &DrivePickerModel::searchChanged, this, &DrivePickerModel::rowsChanged);
    connect(this, &DrivePickerModel::entriesChanged, this, &DrivePickerModel::rowsChanged);
    // Connected in the constructor, ahead of outside listeners. Qt calls direct slots in the order
    // they were connected, so a listener to rowsChanged finds m_rows already refilled.
    connect(this, &DrivePickerModel::rowsChanged, this, [this] { m_rows.setItems(shownItems()); });
}

DrivePickerModel::~DrivePickerModel() = default;

void DrivePickerModel::configure(czk::APIClient &api, std::shared_ptr<platform::Clock> clock, SearchKind kind)
{
    m_fileService = std::make_unique<czk::FileService>(api);
    QPointer<DrivePickerModel> self(this);
    // The search box borrows the service. m_fileService is declared before m_searchBox and so is
    // destroyed after it. The callbacks hold a QPointer: one that runs once the model is gone
    // keeps no hit and reports nothing.
    m_searchBox.setUp(PickerSearch::Setup{m_fileService.get(), std::move(clock), kind.type,
                                          [self](const czk::FileItem &item) { return self && self->keepsHit(item); },
                                          [self](const std::exception_ptr &error) {
                                              if (self)
                                                  self->fail(error);
                                          },
                                          kind.followEmptyPages});
}

void DrivePickerModel::fail(const std::exception_ptr &error)
{
    m_errorMessage = quorvel::errorText(error);
    emit errorMessageChanged();
}

void DrivePickerModel::clearError()
{
    if (!m_errorMessage)
        return;
    m_errorMessage.reset();
    emit errorMessageChanged();
}

czk::FileSort DrivePickerModel::fileSort(SortKey key)
{
    // Converts by number, so SortKey and PickerSortKey must list their orders in the same
    // sequence.
    return pickerFileSort(PickerSortKey(int(key)));
}

void DrivePickerModel::setSort(SortKey sort)
{
    m_sort = sort;
    emit sortChanged();
    reload();
}

void DrivePickerModel::setSortIndex(int index)
{
    if (index >= int(SortKey::nameAsc) && index <= int(SortKey::sizeSmall))
        setSort(SortKey(index));
}

const QList<czk::FileItem> &DrivePickerModel::shownItems() const
{
    // Returns a reference into the model's own lists, so a caller that needs the items beyond the
    // next listing or search has to copy them.
    return search().isEmpty() ? m_listing.entries : m_searchBox.results();
}

void DrivePickerModel::reload()
{
    if (!m_fileService)
        return;
    if (m_searchBox.hasText()) {
        m_searchBox.run();
        return;
    }
    // A QCoro task starts at once and runs on after its handle is dropped. Nobody waits here: the
    // outcome arrives through entriesChanged or fail.
    auto task = load(m_currentId);
    Q_UNUSED(task);
}

void DrivePickerModel::open(const QString &folderId)
{
    if (!m_fileService)
        return;
    // Set before the answer comes, so a reload in the meantime asks for the new folder while path
    // and entries may still be the former one's.
    m_currentId = folderId;
    auto task = load(folderId);
    Q_UNUSED(task);
}

// The id is taken by value because the coroutine outlives the call, and a reference to m_currentId
// would change under it when another folder is opened.
QCoro::Task<void> DrivePickerModel::load(QString folderId)
{
    QPointer<DrivePickerModel> self(this);
    co_await loadPickerListing(
        QPointer<QObject>(this), &m_listing, *m_fileService, folderId, fileSort(m_sort),
        [self](const czk::FileItem &item) { return self->keepsEntry(item); },
        [self](const std::exception_ptr &error) { self->fail(error); }, [self] { emit self->entriesChanged(); });
}

QVariantList DrivePickerModel::crumbs() const
{
    return pathStepRows(m_listing.path);
}

} // namespace quorvel
