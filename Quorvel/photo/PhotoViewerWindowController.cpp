/*
 * Tracks the open viewer window in one static guarded pointer, which presenting closes and
 * replaces.
 */
#include "Quorvel/photo/PhotoViewerWindowController.h"

#include "Quorvel/files/model/FilesViewModel.h"

namespace quorvel {

namespace {
QPointer<PhotoViewerWindowController> &open()
{
    // A QPointer turns null by itself once the controller is destroyed, so current() then returns
    // null instead of a dangling pointer.
    static QPointer<PhotoViewerWindowController> controller;
    return controller;
}
} // namespace

PhotoViewerWindowController *PhotoViewerWindowController::current()
{
    return open();
}

void PhotoViewerWindowController::present(AppEnvironment *env, FilesViewModel *pane, QList<czk::FileItem> images,
                                          qsizetype index)
{
    Q_UNUSED(env);
    if (open())
        open()->close();
    auto *controller = new PhotoViewerWindowController(std::move(images), index);
    controller->m_pane = pane;
    open() = controller;
    controller->showWindow(QStringLiteral("图片查看器"), kDefaultSize);
}

} // namespace quorvel
