/*
 * Shows an archive sheet from a detached coroutine and refuses another until it has gone.
 */
#include "Quorvel/features/archive/ArchiveSheetSlot.h"

#include "Quorvel/features/archive/ArchivePreviewSheetModel.h"

#include <QPointer>
#include <QQuickWindow>

namespace quorvel {

void ArchiveSheetSlot::present(QQuickWindow *window, ArchiveSheetServices services, const czk::FileItem &archive,
                               std::function<void(const czk::FileItem &)> closed)
{
    if (*m_shown || !window)
        return;
    *m_shown = true;
    // The coroutine shares the flag and takes the rest as parameters, not captures, so it can
    // finish after the slot and this lambda are gone.
    [](std::shared_ptr<bool> shown, QPointer<QQuickWindow> window, ArchiveSheetServices services, czk::FileItem archive,
       std::function<void(const czk::FileItem &)> closed) -> QCoro::Task<void> {
        platform::CancelToken lifetime = services.screen.lifetime;
        co_await presentArchivePreviewSheet(window, services, archive, lifetime);
        *shown = false;
        // The flag is already down, so `closed` may present the next archive.
        if (closed)
            closed(archive);
    }(m_shown, window, services, archive, std::move(closed));
}

} // namespace quorvel
