#pragma once

#include "Quorvel/features/listen/ListenPickerLibrary.h"
#include "Quorvel/features/medialibrary/MediaPersonPickerViewModel.h"
#include "Quorvel/foundation/ui/ScreenServices.h"

namespace quorvel {

// The audio library's person picker model: the shared one over the audio channel, its recents
// under "listen.person.recents".
class ListenPersonPickerViewModel final : public MediaPersonPickerViewModel {
    Q_OBJECT
public:
    ListenPersonPickerViewModel(ScreenServices services, QList<Person> initial, QObject *parent = nullptr)
        : MediaPersonPickerViewModel(services, std::move(initial), listenPickerLibrary(), parent)
    {
    }
};

} // namespace quorvel
