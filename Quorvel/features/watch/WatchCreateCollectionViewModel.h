#pragma once

#include "Quorvel/features/medialibrary/MediaCreateCollectionModel.h"
#include "Quorvel/foundation/ui/ScreenServices.h"

namespace quorvel {

// The video library's creator of a collection (see MediaCreateCollectionModel): a blank name is
// "请输入合集名称", the cover comes from the video library's drive picker. Main thread.
// The base is named in full so that the QML tools find its properties.
class WatchCreateCollectionViewModel : public quorvel::MediaCreateCollectionModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Watch home")
public:
    explicit WatchCreateCollectionViewModel(ScreenServices services, QObject *parent = nullptr);
};

} // namespace quorvel
