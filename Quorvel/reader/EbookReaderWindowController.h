#pragma once

#include "Quorvel/preview/ViewerWindowController.h"

namespace quorvel {

class AppEnvironment;

// The ebook reader opened from a file list: at most one is open (`current()`); presenting
// closes the open one first. The reader's own screens come with its subsystem. Main thread.
class EbookReaderWindowController : public ViewerWindowController {
    Q_OBJECT
public:
    static constexpr QSize kDefaultSize{1100, 760};

    static EbookReaderWindowController *current();
    static void present(AppEnvironment *env, const czk::FileItem &book);

private:
    using ViewerWindowController::ViewerWindowController;
};

} // namespace quorvel
