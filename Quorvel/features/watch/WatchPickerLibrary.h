#pragma once

#include "Quorvel/features/medialibrary/MediaPickerService.h"

namespace quorvel {

// The video library (channel 5) as the person and type pickers see it: its service, the
// keys of its recent choices, the pickers' titles and its own two picker sheets.
MediaPickerLibrary watchPickerLibrary();

} // namespace quorvel
