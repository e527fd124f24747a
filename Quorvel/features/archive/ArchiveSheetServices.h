#pragma once

#include "Quorvel/foundation/ui/ScreenServices.h"

namespace quorvel {

class BackgroundExtraction;

// What an archive sheet uses beyond the screens' services: the background extraction it hands an
// extraction over to. Every reference outlives the sheet.
struct ArchiveSheetServices {
    ScreenServices screen;
    BackgroundExtraction &extraction;
};

} // namespace quorvel
