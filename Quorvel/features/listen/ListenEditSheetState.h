#pragma once

#include "Quorvel/features/listen/ListenEditViewModel.h"
#include "Quorvel/features/medialibrary/MediaEditSheetState.h"
#include "Quorvel/foundation/ui/ScreenServices.h"

#include <QtQml/qqml.h>

namespace quorvel {

// The state of the sheet that edits one entry of the audio library (see MediaEditSheetState):
// its form is a ListenEditViewModel, its country picker keeps "listen.country.recent", its person
// and type pickers are the audio library's and its cover comes through the audio file picker.
// The base is named in full so that the QML tools find its properties.
class ListenEditSheetState : public quorvel::MediaEditSheetState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Listen detail page")
public:
    ListenEditSheetState(ScreenServices services, czk::ListenDetail detail, SheetHost *host, QObject *parent = nullptr);

    static MediaEditLibrary library();
    ListenEditViewModel *model() { return static_cast<ListenEditViewModel *>(MediaEditSheetState::model()); }
};

} // namespace quorvel
