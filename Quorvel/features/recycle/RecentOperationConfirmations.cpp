/*
 * Keeps the one pending request and turns it first into an alert, then into a call on the log's
 * model. ask() stores the request and shows the alert, whose texts are read through the page while
 * the request is pending. The answer leads to confirm(), which clears the request and queues the
 * work, or to cancel(), which only clears it. A pending request blocks the next one, so every way
 * out of the alert has to clear it.
 */
#include "Quorvel/features/recycle/RecentOperationConfirmations.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/recycle/RecentOperationsPageModel.h"
#include "Quorvel/foundation/ui/Alert.h"
#include "Quorvel/foundation/ui/CallHelpers.h"

#include <QPointer>

namespace quorvel {

using czk::AppLanguageBundle;

void RecentOperationConfirmations::set(Pending pending, std::optional<czk::RecentOperationGroup> group)
{
    // Both members are replaced together: set(Pending::none) drops the group as well.
    m_pending = pending;
    m_group = std::move(group);
}

void RecentOperationConfirmations::ask(QQuickItem *from, Pending pending, std::optional<czk::RecentOperationGroup> group)
{
    if (m_pending != Pending::none)
        return;
    set(pending, std::move(group));
    // The request is already stored, so without an item it stays pending until confirm() or
    // cancel() is called.
    if (!from)
        return;
    // The pending request stays until the alert ends, so its texts can be looked up again.
    const QPointer<RecentOperationsPageModel> self(&m_page);
    const Alert alert{UiText::composed([self] { return self ? self->confirmationTitle() : QString(); }),
                      UiText::composed([self] { return self ? self->confirmationMessage() : QString(); }),
                      {{UiText::key(QStringLiteral("取消"))},
                       {UiText::composed([self] { return self ? self->confirmationButton() : QString(); }), true,
                        destructive()}}};
    // The answer is the index of the pressed button: 0 is the cancelling one, 1 the confirming
    // one. An empty answer cancels too.
    const bool asked = askInWindowOf(from, &m_page, alert, [this](std::optional<int> pressed) {
        if (pressed == 1)
            confirm();
        else
            cancel();
    });
    // Without an alert no answer will come, and a request left pending would make ask() drop every
    // later one.
    if (!asked)
        cancel();
}

QString RecentOperationConfirmations::title() const
{
    switch (m_pending) {
    case Pending::clearAll:
        return AppLanguageBundle::localized(QStringLiteral("清空全部操作记录？"));
    case Pending::deleteSelected:
        // The count is the selection's at the moment of reading: 3 selected records put 3 in the
        // title, and a page without a model puts 0.
        return AppLanguageBundle::localizedFormat(QStringLiteral("删除选中的 %lld 条记录？"),
                                                  qint64(m_page.model() ? m_page.model()->selectionCount() : 0));
    case Pending::deleteGroup:
        return AppLanguageBundle::localized(QStringLiteral("删除这条记录？"));
    case Pending::toggleRecording:
        return AppLanguageBundle::localized(m_page.recordingOn() ? QStringLiteral("关闭操作记录") : QStringLiteral("开启操作记录"));
    case Pending::none:
        break;
    }
    return {};
}

QString RecentOperationConfirmations::message() const
{
    switch (m_pending) {
    case Pending::clearAll:
        return AppLanguageBundle::localized(QStringLiteral("将删除全部最近操作记录，此操作不可恢复（不影响网盘文件）。"));
    case Pending::deleteSelected:
        return AppLanguageBundle::localized(QStringLiteral("将删除选中的操作记录，此操作不可恢复（不影响网盘文件）。"));
    case Pending::deleteGroup:
        return AppLanguageBundle::localized(QStringLiteral("将删除该操作记录，此操作不可恢复（不影响网盘文件）。"));
    case Pending::toggleRecording:
        return AppLanguageBundle::localized(
            m_page.recordingOn() ? QStringLiteral("关闭后将不再记录新的操作。已有记录不会被删除，再次开启后可继续查看。")
                          : QStringLiteral("开启后将同步记录你在 Quorvel的所有操作信息。"));
    case Pending::none:
        break;
    }
    return {};
}

QString RecentOperationConfirmations::button() const
{
    switch (m_pending) {
    case Pending::clearAll:
        return AppLanguageBundle::localized(QStringLiteral("清空"));
    case Pending::deleteSelected:
    case Pending::deleteGroup:
        return AppLanguageBundle::localized(QStringLiteral("删除"));
    case Pending::toggleRecording:
        return AppLanguageBundle::localized(m_page.recordingOn() ? QStringLiteral("关闭") : QStringLiteral("开启"));
    case Pending::none:
        break;
    }
    return {};
}

bool RecentOperationConfirmations::destructive() const
{
    // toggleRecording with the recording on means switching it off, which counts as destructive
    // like the deletions; switching it on does not.
    return m_pending != Pending::toggleRecording || m_page.recordingOn();
}

void RecentOperationConfirmations::confirm()
{
    // Copied before set() clears both members; the queued task works on these copies, so a new
    // request may be asked for meanwhile.
    const Pending pending = m_pending;
    const std::optional<czk::RecentOperationGroup> pendingGroup = m_group;
    set(Pending::none);
    QPointer<RecentOperationsViewModel> model = m_page.model();
    if (!model)
        return;
    // The model is captured weakly and checked again inside, as it may go before the task runs.
    startQueuedTask(&m_page, [model, pending, pendingGroup]() -> QCoro::Task<void> {
        if (!model)
            co_return;
        switch (pending) {
        case Pending::clearAll:
            co_await model->clearAll();
            break;
        case Pending::deleteSelected:
            co_await model->deleteSelected();
            break;
        case Pending::deleteGroup:
            // Without a group there is nothing to delete, and the task ends without calling the
            // model.
            if (pendingGroup)
                co_await model->deleteGroup(*pendingGroup);
            break;
        case Pending::toggleRecording:
            co_await model->toggleRecording();
            break;
        case Pending::none:
            break;
        }
    });
}

} // namespace quorvel
