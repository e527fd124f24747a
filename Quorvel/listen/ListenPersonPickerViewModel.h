#pragma once

#include "Quorvel/medialibrary/MediaPersonPickerViewModel.h"

namespace quorvel {

// The audio library's person picker model: the shared one over the audio channel, its recents
// under "listen.person.recents".
class ListenPersonPickerViewModel final : public MediaPersonPickerViewModel {
    Q_OBJECT
public:
    ListenPersonPickerViewModel(AppEnvironment &env, QList<Person> initial, QObject *parent = nullptr)
        : MediaPersonPickerViewModel(env, std::move(initial), MediaPickerLibrary::listen(), parent)
    {
    }
};

} // namespace quorvel
