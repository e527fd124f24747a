#pragma once

#include "Quorvel/listen/ListenPickerLibrary.h"
#include "Quorvel/medialibrary/MediaPersonPickerViewModel.h"
#include "Quorvel/ui/ScreenServices.h"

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
