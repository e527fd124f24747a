#pragma once

#include "Quorvel/preview/ViewerWindowController.h"

namespace quorvel {

class AppEnvironment;

// The preview window of PDF, text and ebook files opened from a file list: at most one is open
// (`current()`); presenting closes the open one first. It steps through the files it was given.
// The preview screens come with their own subsystem. Main thread.
class PreviewWindowController : public ViewerWindowController {
    Q_OBJECT
public:
    static constexpr QSize kDefaultSize{1100, 760};

    static PreviewWindowController *current();
    static void present(AppEnvironment *env, QList<czk::FileItem> items, qsizetype index);

private:
    using ViewerWindowController::ViewerWindowController;
};

} // namespace quorvel
