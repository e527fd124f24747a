/*
 * Shows one archive preview sheet at a time and calls back with the archive when it ends.
 */
#include "Quorvel/archive/ArchiveSheetSlot.h"

#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/archive/ArchivePreviewSheetModel.h"

#include <QPointer>
#include <QQuickWindow>

namespace quorvel {

void ArchiveSheetSlot::present(QQuickWindow *window, AppEnvironment &env, const czk::FileItem &archive,
                               std::function<void(const czk::FileItem &)> closed)
{
    if (*m_shown || !window)
        return;
    *m_shown = true;
    // The flag is shared with the coroutine, so it can still be reset if the slot is destroyed
    // first.
    [](std::shared_ptr<bool> shown, QPointer<QQuickWindow> window, AppEnvironment *env, czk::FileItem archive,
       std::function<void(const czk::FileItem &)> closed) -> QCoro::Task<void> {
        co_await presentArchivePreviewSheet(window, *env, archive, env->lifetime());
        *shown = false;
        // The flag is reset before the callback, which may therefore present another sheet.
        if (closed)
            closed(archive);
    }(m_shown, window, &env, archive, std::move(closed));
}

} // namespace quorvel
