/*
 * Shows the window's alerts for a full list: one asks before clearing the recent records, the
 * other reports a failed action. Both run as coroutines that nobody awaits, so the callers return
 * at once.
 */
#include "Quorvel/features/medialibrary/MediaFullListActions.h"

#include "Quorvel/foundation/ui/Alert.h"
#include "Quorvel/foundation/ui/SheetHost.h"

#include <QPointer>
#include <QQuickWindow>

namespace quorvel::MediaFullListActions {

namespace {

QCoro::Task<void> askThenClear(SheetHost *host, QPointer<MediaFullListModel> list, Alert alert,
                               platform::CancelToken token)
{
    const std::optional<int> answer = co_await presentAlert(*host, std::move(alert), token);
    // The answer is the button's index in the alert, so 1 is "清空"; reordering the buttons must
    // change this number. The list may be destroyed while the alert is open, hence the QPointer.
    if (list && answer == 1)
        co_await list->clearRecent();
}

} // namespace

void confirmClear(QQuickItem *view, MediaFullListModel *list, const QString &title, const QString &message,
                  platform::CancelToken token)
{
    if (!list || !view || !view->window())
        return;
    Alert alert{UiText::key(title), UiText::key(message),
                {{UiText::key(QStringLiteral("取消"))}, {UiText::key(QStringLiteral("清空")), true}}};
    // A QCoro task starts at once and runs on after its handle is dropped.
    auto task = askThenClear(SheetHost::of(view->window()), list, std::move(alert), std::move(token));
    Q_UNUSED(task);
}

void reportActionError(QQuickItem *view, MediaFullListModel *list, platform::CancelToken token)
{
    // Checked before the error is cleared, so without a window it stays in the list for a later
    // call.
    if (!list || !list->actionError() || !view || !view->window())
        return;
    // Copied first, because `actionError` returns a reference to the value that the next line
    // resets.
    const QString message = *list->actionError();
    list->clearActionError();
    auto task = presentAlert(*SheetHost::of(view->window()),
                             Alert{UiText::key(QStringLiteral("操作失败")), UiText::verbatim(message),
                                   {{UiText::key(QStringLiteral("好")), true}}},
                             std::move(token));
    Q_UNUSED(task);
}

} // namespace quorvel::MediaFullListActions
