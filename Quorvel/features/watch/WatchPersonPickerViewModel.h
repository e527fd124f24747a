#pragma once

#include "Quorvel/features/medialibrary/MediaPersonPickerViewModel.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/features/watch/WatchPickerLibrary.h"

namespace quorvel {

// The video library's person picker model: the shared one over the video channel, its recents
// under "watch.person.recents".
class WatchPersonPickerViewModel final : public MediaPersonPickerViewModel {
    Q_OBJECT
public:
    WatchPersonPickerViewModel(ScreenServices services, QList<Person> initial, QObject *parent = nullptr)
        : MediaPersonPickerViewModel(services, std::move(initial), watchPickerLibrary(), parent)
    {
    }
};

} // namespace quorvel
