#pragma once

#include "Quorvel/features/medialibrary/MediaEditSheetState.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/features/watch/WatchEditViewModel.h"

#include <QtQml/qqml.h>

namespace quorvel {

// The state of the sheet that edits one entry of the video library (see MediaEditSheetState):
// its form is a WatchEditViewModel, its country picker keeps "watch.country.recent", its person
// and type pickers are the video library's and its cover comes through the video file picker.
// The base is named in full so that the QML tools find its properties.
class WatchEditSheetState : public quorvel::MediaEditSheetState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Watch detail page")
public:
    WatchEditSheetState(ScreenServices services, czk::WatchDetail detail, SheetHost *host, QObject *parent = nullptr);

    static MediaEditLibrary library();
    WatchEditViewModel *model() { return static_cast<WatchEditViewModel *>(MediaEditSheetState::model()); }
};

} // namespace quorvel
