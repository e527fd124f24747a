import QtQuick
import Quorvel

// One file of an audio entry's grid (see MediaDetailGridCell): its cover with the duration,
// lit under the pointer.
MediaDetailGridCell {
    id: cell

    hoverEnabled: true
    MediaCardCover {
        library: "listen"
        fixedWidth: cell.view.page.gridCellWidth
        coverUrl: cell.modelData.coverUrl
        durationText: cell.modelData.durationText
        hovering: cell.hovered
    }
}
