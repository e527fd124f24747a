#pragma once

#include "platform/async/CancelToken.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

// What the user is asked to choose.
struct FileChooserRequest {
    enum class Mode { openFile, openFiles, openFolder, saveFile };
    Mode mode = Mode::openFile;
    // Already in the interface language.
    QString title;
    // Where the chooser opens; empty: the folder a chooser of this run was last left in, at
    // first the home folder.
    QUrl folder;
    // "Images (*.png *.jpg)"; empty: every file.
    QStringList nameFilters;
    // For saveFile: the name proposed.
    QString suggestedName;
    bool operator==(const FileChooserRequest &) const = default;
};

// Asks the user for files or a folder. Screens take it as this interface, so that tests give
// them a double instead of a real dialog.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen local files (one folder for openFolder); nothing when the user cancels, the
    // token fires or the window closes.
    virtual QCoro::Task<std::optional<QList<QUrl>>> choose(FileChooserRequest request,
                                                            platform::CancelToken cancel = {}) = 0;
};

} // namespace quorvel
