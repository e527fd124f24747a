/*
 * Pages through the rename history of the dialog's files, keeps the user's selection in it, and
 * renames files back to the chosen names. `load` either starts over or appends the next page, and
 * a generation number decides which reply may still change the list. The selection and the loaded
 * rows together give the names to restore, which both the button texts and `restoreSelected` work
 * from.
 */
#include "Quorvel/features/rename/BatchRenameHistory.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/rename/BatchRenameHistoryModel.h"
#include "Quorvel/features/rename/BatchRenameNotices.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QPointer>

namespace quorvel {

BatchRenameHistory::BatchRenameHistory(czk::FileService files, BatchRenameNotices &notices, Uses uses,
                                       QObject *parent)
    : QObject(parent), m_files(files), m_notices(notices), m_uses(std::move(uses))
{
    m_listModel = new BatchRenameHistoryModel(this);
    // Both restore texts carry a count taken from the selection and are localized, so a new
    // selection or another language makes them stale.
    connect(this, &BatchRenameHistory::selectedIdsChanged, this, &BatchRenameHistory::textsChanged);
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &BatchRenameHistory::textsChanged);
}

void BatchRenameHistory::setShows(bool shows)
{
    if (setIfChanged(m_shows, shows))
        emit showsChanged();
}

void BatchRenameHistory::setSelectedIds(QSet<QUuid> ids)
{
    if (setIfChanged(m_selectedIds, std::move(ids)))
        emit selectedIdsChanged();
}

void BatchRenameHistory::setLoading(bool on)
{
    if (setIfChanged(m_isLoading, on))
        emit isLoadingChanged();
}

void BatchRenameHistory::setRestoring(bool on)
{
    if (setIfChanged(m_isRestoring, on))
        emit isRestoringChanged();
}

void BatchRenameHistory::open()
{
    setShows(true);
    // Rows from an earlier opening are kept and shown again; an empty history is asked for anew
    // each time.
    if (m_items.isEmpty())
        [](std::shared_ptr<const void>, QPointer<BatchRenameHistory> history) -> QCoro::Task<void> {
            co_await history->load(true);
        }(m_uses.retain(), this);
}

void BatchRenameHistory::loadMore()
{
    [](std::shared_ptr<const void>, QPointer<BatchRenameHistory> history) -> QCoro::Task<void> {
        co_await history->load(false);
    }(m_uses.retain(), this);
}

QCoro::Task<void> BatchRenameHistory::load(bool reset)
{
    const auto hold = m_uses.retain();
    // A reset goes ahead even while another load runs. Clearing first makes the offset below 0 and
    // removes the old rows at once.
    if (reset) {
        m_items.clear();
        m_total = 0;
        emit itemsChanged();
        setSelectedIds({});
    } else if (m_isLoading) {
        // A second page for the same offset would list its rows twice.
        co_return;
    }
    // Example: load 1 is waiting when a reset starts load 2. Reply 1 then finds 1 against 2 and is
    // dropped, so its rows don't land in the new list. It also leaves the loading flag alone,
    // which now belongs to load 2.
    const qint64 generation = ++m_generation;
    setLoading(true);
    try {
        // The offset is the number of rows already loaded: with 40 rows in the list, the next page
        // starts at 40.
        const auto page = co_await m_files.fetchRenameHistory(m_uses.fileIds(), m_items.size(), kPageSize);
        if (generation != m_generation)
            co_return;
        m_total = page.total;
        m_items.append(page.items);
        emit itemsChanged();
        QSet<QUuid> listed;
        for (const auto &entry : std::as_const(m_items))
            listed.insert(entry.id);
        // Drops selected ids that have no row in the list; picks from earlier pages stay, since
        // those rows are still there.
        setSelectedIds(m_selectedIds & listed);
    } catch (const std::exception &) {
        if (generation != m_generation)
            co_return;
        // The rows and the total stay as they were, so a later `loadMore` asks for the same page
        // again.
        m_notices.setToast(BatchRenameNotices::text("加载重命名历史失败"));
    }
    setLoading(false);
}

qint64 BatchRenameHistory::restorableCount() const
{
    // Counts the names to be sent, not the selected entries, so the texts agree with what
    // `restoreSelected` does.
    return czk::RenameHistorySelection::restoreNames(m_selectedIds, m_items).size();
}

// No value means that nothing was renamed by a finished call: either the selection gave no names,
// which is silent, or the call failed, which raises an alert.
QCoro::Task<std::optional<qint64>> BatchRenameHistory::restoreSelected()
{
    const auto hold = m_uses.retain();
    // Worked out before the wait, so a selection changed meanwhile affects neither the request nor
    // the returned count.
    const auto names = czk::RenameHistorySelection::restoreNames(m_selectedIds, m_items);
    if (names.isEmpty())
        co_return std::nullopt;
    setRestoring(true);
    try {
        co_await m_files.batchRename(names);
    } catch (const std::exception &error) {
        m_notices.setErrorAlert(BatchRenameNotices::failureText(error, "恢复历史名称失败"));
        // Needed on failure too: `restore` ignores calls while the flag is on.
        setRestoring(false);
        co_return std::nullopt;
    }
    setRestoring(false);
    co_return qint64(names.size());
}

void BatchRenameHistory::restore()
{
    if (m_isRestoring)
        return;
    // The hold outlasts the one inside `restoreSelected`, because `history` is used again
    // afterwards for the `restored` callback, which may be unset.
    [](std::shared_ptr<const void>, QPointer<BatchRenameHistory> history) -> QCoro::Task<void> {
        const std::optional<qint64> count = co_await history->restoreSelected();
        if (count && history->m_uses.restored)
            history->m_uses.restored(*count);
    }(m_uses.retain(), this);
}

QString BatchRenameHistory::restoreTitleText() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("恢复 (%lld)"), restorableCount());
}

QString BatchRenameHistory::restoreSelectionText() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("已选择 %lld 条恢复记录"), restorableCount());
}

} // namespace quorvel
