import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// One file of a video entry's grid: its cover (with its own play and delete under the pointer),
// its name on two lines at most and its size; a click plays it, right click or the menu key opens
// its menu.
AbstractButton {
    id: cell

    required property MediaDetailView view
    required property var modelData

    Layout.alignment: Qt.AlignTop | Qt.AlignLeft
    Layout.preferredWidth: cell.view.page.gridCellWidth
    Accessible.role: Accessible.Button
    Accessible.name: cell.modelData.name
    onClicked: cell.view.page.play(cell.modelData.index)
    Keys.onMenuPressed: cell.view.openFileMenu(cell.modelData)
    TapHandler { acceptedButtons: Qt.RightButton; onTapped: cell.view.openFileMenu(cell.modelData) }
    background: Rectangle { color: "transparent"; radius: 8; border.width: cell.visualFocus ? 2 : 0; border.color: Colors.accent }
    contentItem: Column {
        spacing: 6
        WatchFileGridCover {
            fixedWidth: cell.view.page.gridCellWidth
            coverUrl: cell.modelData.coverUrl
            durationText: cell.modelData.durationText
            onPlay: cell.view.page.play(cell.modelData.index)
            onDeleteRequested: cell.view.page.confirmRemoveFile(cell.modelData.index)
        }
        Text { width: cell.view.page.gridCellWidth; text: cell.modelData.name; textFormat: Text.PlainText; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight; color: Colors.textPrimary; font.weight: Font.Medium; FontScaled.size: 13 }
        Text { width: cell.view.page.gridCellWidth; text: cell.modelData.sizeText; elide: Text.ElideRight; maximumLineCount: 1; color: Colors.textSecondaryReadable; FontScaled.size: 11 }
    }
}
