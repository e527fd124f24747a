#pragma once

#include "Quorvel/features/medialibrary/MediaTypePickerViewModel.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/features/watch/WatchPickerLibrary.h"

namespace quorvel {

// The video library's type picker model: the shared one over the video channel's type tree, its
// recents under "watch.type.recents".
class WatchTypePickerViewModel final : public MediaTypePickerViewModel {
    Q_OBJECT
public:
    WatchTypePickerViewModel(ScreenServices services, QList<qint64> selected, QObject *parent = nullptr)
        : MediaTypePickerViewModel(services, std::move(selected), watchPickerLibrary(), parent)
    {
    }
};

} // namespace quorvel
