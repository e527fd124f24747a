#pragma once

#include "Quorvel/features/medialibrary/MediaEditModel.h"
#include "Quorvel/foundation/ui/ScreenServices.h"

#include <QtQml/qqml.h>

namespace quorvel {

// The form of the sheet that edits one entry of the video library (see MediaEditModel): its
// type tree, role categories and save go through the video channel. Main thread.
// The base is named in full so that the QML tools find its properties.
class WatchEditViewModel : public quorvel::MediaEditModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Watch edit sheet")
public:
    WatchEditViewModel(ScreenServices services, const czk::WatchDetail &detail, QObject *parent = nullptr)
        : MediaEditModel(services, detail, czk::WatchLibrary::channelId, parent)
    {
    }
};

} // namespace quorvel
