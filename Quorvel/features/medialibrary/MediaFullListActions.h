#pragma once

#include "Quorvel/features/medialibrary/MediaFullListModel.h"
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

} // namespace quorvel::MediaFullListActions
