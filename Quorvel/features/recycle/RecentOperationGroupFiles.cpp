#include "Quorvel/features/recycle/RecentOperationGroupFiles.h"

#include "Quorvel/features/recycle/RecentOperationsPageModel.h"
#include "Quorvel/foundation/ui/CallHelpers.h"
#include "Quorvel/foundation/ui/SheetHost.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace quorvel {

void RecentOperationGroupFiles::keepPositionsBelow(int groupCount)
{
    // A row's loaded files stay with its position while that position exists.
    for (auto it = m_loadedItems.begin(); it != m_loadedItems.end();)
        it = it.key() >= groupCount ? m_loadedItems.erase(it) : std::next(it);
}

QCoro::Task<QList<czk::RecentOperationItem>> RecentOperationGroupFiles::allItems(int groupIndex)
{
    QPointer<RecentOperationsPageModel> self = &m_page;
    const auto *found = m_page.group(groupIndex);
    if (!found)
        co_return {};
    if (m_loadedItems.contains(groupIndex))
        co_return m_loadedItems.value(groupIndex);
    const czk::RecentOperationGroup copy = *found;
    if (copy.items.size() >= copy.total || copy.date.isEmpty() || copy.behaviorType.isEmpty())
        co_return copy.items;
    QList<czk::RecentOperationItem> loaded = co_await m_page.model()->loadAllItems(copy.date, copy.behaviorType);
    if (!self)
        co_return {};
    // An empty answer (a failure, toasted by the model) asks again next time.
    if (loaded.isEmpty())
        co_return copy.items;
    m_loadedItems.insert(groupIndex, loaded);
    co_return loaded;
}

QCoro::Task<void> RecentOperationGroupFiles::runSheet(int groupIndex, QQuickItem *from)
{
    QPointer<RecentOperationsPageModel> self = &m_page;
    const auto *found = m_page.group(groupIndex);
    if (!found || !from || !from->window())
        co_return;
    const czk::RecentOperationGroup copy = *found;
    const UiText title = UiText::key(copy.tabTitle.isEmpty() ? QStringLiteral("全部文件") : copy.tabTitle);
    const UiText total = UiText::format(QStringLiteral("共 %lld 个"), qint64(copy.total));
    // Not the page's child: the page may go while the sheet shows, and the wait reads the
    // sheet's files a turn of the event loop later.
    auto *sheet = new RecentOperationAllFiles(title, total, copy.items);
    platform::CancelToken sheetLife = m_page.lifetime().child();
    // The load runs while the sheet shows; closing the sheet drops its answer.
    const bool needsLoad = !m_loadedItems.contains(groupIndex) && copy.items.size() < copy.total
                           && !copy.date.isEmpty() && !copy.behaviorType.isEmpty();
    if (m_loadedItems.contains(groupIndex))
        sheet->setItems(m_loadedItems.value(groupIndex));
    if (needsLoad) {
        sheet->setLoading(true);
        QPointer<RecentOperationAllFiles> shown = sheet;
        startQueuedTask(&m_page, [self, shown, groupIndex, sheetLife]() -> QCoro::Task<void> {
            if (!self)
                co_return;
            const QList<czk::RecentOperationItem> items = co_await self->allItems(groupIndex);
            if (!shown || sheetLife.isCancelled())
                co_return;
            shown->setItems(items);
            shown->setLoading(false);
        });
    }
    const std::optional<QVariantMap> answer = co_await SheetHost::of(from->window())->ask<QVariantMap>(
        QUrl(QStringLiteral("qrc:/Quorvel/features/recycle/RecentOperationAllFilesSheet.qml")),
        {{QStringLiteral("sheet"), QVariant::fromValue(sheet)}}, sheetLife);
    sheetLife.cancel();
    const QList<czk::RecentOperationItem> listed = sheet->items();
    sheet->deleteLater();
    // Nothing of the page (this included) is touched once it has gone.
    if (!self || !answer)
        co_return;
    const int position = answer->value(QStringLiteral("position")).toInt();
    if (position < 0 || position >= listed.size())
        co_return;
    // Properties wait for the sheet to have gone; a file opens as the sheet closes.
    if (answer->value(QStringLiteral("action")).toString() == QLatin1String("properties"))
        m_page.setProperties(listed[position].file);
    else
        m_page.open(listed[position].file, copy);
}

} // namespace quorvel
