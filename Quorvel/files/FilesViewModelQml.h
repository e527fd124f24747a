#pragma once

#include "Quorvel/files/FilesViewModel.h"

#include <QtQml/qqml.h>

namespace quorvel {

// The pane model as the file list's views name it (made by C++).
struct FilesViewModelForeign {
    Q_GADGET
    QML_FOREIGN(quorvel::FilesViewModel)
    QML_NAMED_ELEMENT(FilesViewModel)
    QML_UNCREATABLE("made by the main window")
};

} // namespace quorvel
