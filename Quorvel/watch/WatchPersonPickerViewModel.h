#pragma once

#include "Quorvel/medialibrary/MediaPersonPickerViewModel.h"

namespace quorvel {

// The video library's person picker model: the shared one over the video channel, its recents
// under "watch.person.recents".
class WatchPersonPickerViewModel final : public MediaPersonPickerViewModel {
    Q_OBJECT
public:
    WatchPersonPickerViewModel(AppEnvironment &env, QList<Person> initial, QObject *parent = nullptr)
        : MediaPersonPickerViewModel(env, std::move(initial), MediaPickerLibrary::watch(), parent)
    {
    }
};

} // namespace quorvel
