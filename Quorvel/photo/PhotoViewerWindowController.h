#pragma once

#include "Quorvel/preview/ViewerWindowController.h"

namespace quorvel {

class AppEnvironment;
class FilesViewModel;

// The photo viewer opened from a file list: at most one is open (`current()`); presenting
// closes the open one first. It stars and deletes through the pane it came from. The viewer's
// own screens come with its subsystem. Main thread.
class PhotoViewerWindowController : public ViewerWindowController {
    Q_OBJECT
public:
    static constexpr QSize kDefaultSize{1100, 760};

    static PhotoViewerWindowController *current();
    static void present(AppEnvironment *env, FilesViewModel *pane, QList<czk::FileItem> images, qsizetype index);

    FilesViewModel *pane() const { return m_pane; }

private:
    using ViewerWindowController::ViewerWindowController;
    QPointer<FilesViewModel> m_pane;
};

} // namespace quorvel
