#pragma once

#include "platform/async/CancelToken.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

// What a folder question shows.
struct FolderChoice {
    // The question above the folders ("选择「…」的保存位置").
    QString message;
    // The button that accepts ("下载到此处").
    QString prompt;
    // The folder shown first.
    QString directory;
    bool operator==(const FolderChoice &) const = default;
};

// Asks the user for one folder (no files, no several). The screens provide the dialog; tests
// replace it. Main thread.
class FolderChooser {
public:
    virtual ~FolderChooser() = default;
    // The chosen folder's path, or nothing when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseFolder(FolderChoice choice) = 0;
};

} // namespace quorvel
