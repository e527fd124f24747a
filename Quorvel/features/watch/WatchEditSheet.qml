import QtQuick
import Quorvel

// `WatchEditSheet`: the video library's edit sheet (760 × 660), the shared one over a
// WatchEditSheetState. Answers true once saved; its close button and "取消" cancel.
MediaEditSheet {
    objectName: "watchEditSheet"
    coverTop: Colors.watchCoverTileTop
    coverBottom: Colors.watchEditCoverBottom
}
