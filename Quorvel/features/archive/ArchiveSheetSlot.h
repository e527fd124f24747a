#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/features/archive/ArchiveSheetServices.h"

#include <functional>
#include <memory>

class QQuickWindow;

namespace quorvel {

// A host's archive sheet (the file list's, the recent operations'): at most one shows at a time;
// `closed` is told which archive's sheet went, so that the host can clear its request or open
// the next one. Main thread.
class ArchiveSheetSlot {
public:
    void present(QQuickWindow *window, ArchiveSheetServices services, const czk::FileItem &archive,
                 std::function<void(const czk::FileItem &)> closed);
    bool shown() const { return *m_shown; }

private:
    std::shared_ptr<bool> m_shown = std::make_shared<bool>(false);
};

} // namespace quorvel
