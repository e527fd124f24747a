#pragma once

#include "Quorvel/ui/ScreenServices.h"

class QObject;

namespace quorvel {

class BackgroundExtraction;

// What an archive sheet uses beyond the screens' services: the background extraction it hands an
// extraction over to, and the object the folder picker's view lists the drive through (it goes
// to the view as it is). Every reference outlives the sheet.
struct ArchiveSheetServices {
    ScreenServices screen;
    BackgroundExtraction &extraction;
    QObject &pickerEnvironment;
};

} // namespace quorvel
