#pragma once

#include "Quorvel/foundation/ui/LabelFilesList.h"

namespace quorvel {

class FilesViewModel;

// The label list the tags page shows over a file list of its own.
LabelFilesList labelFilesList(FilesViewModel &files);

} // namespace quorvel
