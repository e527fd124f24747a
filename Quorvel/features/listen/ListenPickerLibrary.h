#pragma once

#include "Quorvel/features/medialibrary/MediaPickerService.h"

namespace quorvel {

// The audio library (channel 1) as the person and type pickers see it: its service, the
// keys of its recent choices, the pickers' titles and its own two picker sheets.
MediaPickerLibrary listenPickerLibrary();

} // namespace quorvel
