import QtQuick
import Quorvel

// One file of a video entry's grid (see MediaDetailGridCell): its cover, with its own play and
// delete under the pointer.
MediaDetailGridCell {
    id: cell

    WatchFileGridCover {
        fixedWidth: cell.view.page.gridCellWidth
        coverUrl: cell.modelData.coverUrl
        durationText: cell.modelData.durationText
        onPlay: cell.view.page.play(cell.modelData.index)
        onDeleteRequested: cell.view.page.confirmRemoveFile(cell.modelData.index)
    }
}
