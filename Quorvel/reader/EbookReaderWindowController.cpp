/*
 * Holds the reader controller in a function-local static QPointer, which reads as null once that
 * controller is destroyed. The old controller has to be closed before the new one takes its place
 * there.
 */
#include "Quorvel/reader/EbookReaderWindowController.h"

namespace quorvel {

namespace {
QPointer<EbookReaderWindowController> &open()
{
    static QPointer<EbookReaderWindowController> controller;
    return controller;
}
} // namespace

EbookReaderWindowController *EbookReaderWindowController::current()
{
    return open();
}

void EbookReaderWindowController::present(AppEnvironment *env, const czk::FileItem &book)
{
    Q_UNUSED(env);
    if (open())
        open()->close();
    auto *controller = new EbookReaderWindowController({book}, 0);
    open() = controller;
    controller->showWindow(QStringLiteral("电子书阅读器"), kDefaultSize);
}

} // namespace quorvel
