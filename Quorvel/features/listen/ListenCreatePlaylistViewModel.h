#pragma once

#include "Quorvel/features/medialibrary/MediaCreateCollectionModel.h"
#include "Quorvel/foundation/ui/ScreenServices.h"

namespace quorvel {

// The audio library's creator of a playlist (see MediaCreateCollectionModel): a blank name is
// "请输入听单名称", the cover comes from the audio library's drive picker. Main thread.
// The base is named in full so that the QML tools find its properties.
class ListenCreatePlaylistViewModel : public quorvel::MediaCreateCollectionModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Listen home")
public:
    explicit ListenCreatePlaylistViewModel(ScreenServices services, QObject *parent = nullptr);
};

} // namespace quorvel
