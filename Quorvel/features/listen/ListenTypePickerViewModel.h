#pragma once

#include "Quorvel/features/listen/ListenPickerLibrary.h"
#include "Quorvel/features/medialibrary/MediaTypePickerViewModel.h"
#include "Quorvel/foundation/ui/ScreenServices.h"

namespace quorvel {

// The audio library's type picker model: the shared one over the audio channel's type tree, its
// recents under "listen.type.recents".
class ListenTypePickerViewModel final : public MediaTypePickerViewModel {
    Q_OBJECT
public:
    ListenTypePickerViewModel(ScreenServices services, QList<qint64> selected, QObject *parent = nullptr)
        : MediaTypePickerViewModel(services, std::move(selected), listenPickerLibrary(), parent)
    {
    }
};

} // namespace quorvel
