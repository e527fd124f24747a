/*
 * Remembers the last presented controller in a function-local QPointer, which turns null when that
 * object is destroyed, so current() returns null then instead of a dangling pointer.
 */
#include "Quorvel/preview/PreviewWindowController.h"

namespace quorvel {

namespace {
QPointer<PreviewWindowController> &open()
{
    static QPointer<PreviewWindowController> controller;
    return controller;
}
} // namespace

PreviewWindowController *PreviewWindowController::current()
{
    return open();
}

void PreviewWindowController::present(AppEnvironment *env, QList<czk::FileItem> items, qsizetype index)
{
    Q_UNUSED(env);
    if (open())
        open()->close();
    auto *controller = new PreviewWindowController(std::move(items), index);
    open() = controller;
    controller->showWindow(QStringLiteral("预览"), kDefaultSize);
}

} // namespace quorvel
