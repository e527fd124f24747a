import QtQuick
import Quorvel

// `ListenEditSheet`: the audio library's edit sheet, the shared one over a ListenEditSheetState.
MediaEditSheet {
    objectName: "listenEditSheet"
}
