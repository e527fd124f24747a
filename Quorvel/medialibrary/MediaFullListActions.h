#pragma once

#include "Quorvel/medialibrary/MediaFullListModel.h"
#include "platform/async/CancelToken.h"

#include <QQuickItem>
#include <QString>

namespace quorvel::MediaFullListActions {

// Asks in the view's window ("取消", "清空") and clears the list's recent records on "清空".
// Nothing without a window.
void confirmClear(QQuickItem *view, MediaFullListModel *list, const QString &title, const QString &message,
                  platform::CancelToken token);
// The list's last failed action in the "操作失败" alert of the view's window, once: the list
// forgets it.
void reportActionError(QQuickItem *view, MediaFullListModel *list, platform::CancelToken token);

// The entry at `index` of a library's full list (nothing out of range) taken out of the recent
// records, or of the collections; the outcome arrives through the list.
template<typename List>
void deleteRecordAt(List *list, int index)
{
    if (list && index >= 0 && index < list->items().size()) {
        auto task = list->deleteRecord(list->items()[index]);
        Q_UNUSED(task);
    }
}
template<typename List>
void cancelCollectionAt(List *list, int index)
{
    if (list && index >= 0 && index < list->items().size()) {
        auto task = list->cancelCollection(list->items()[index]);
        Q_UNUSED(task);
    }
}

} // namespace quorvel::MediaFullListActions
