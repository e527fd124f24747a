import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// One file of an audio entry's grid: its cover with the duration, its name on two lines at most
// and its size; a click plays it, right click opens its menu.
AbstractButton {
    id: cell

    required property MediaDetailView view
    required property var modelData

    Layout.alignment: Qt.AlignTop
    Layout.preferredWidth: cell.view.page.gridCellWidth
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: cell.modelData.name
    onClicked: cell.view.page.play(cell.modelData.index)
    TapHandler { acceptedButtons: Qt.RightButton; onTapped: cell.view.openFileMenu(cell.modelData) }
    background: Rectangle { color: "transparent"; radius: 8; border.width: cell.visualFocus ? 2 : 0; border.color: Colors.accent }
    contentItem: Column {
        spacing: 6
        MediaCardCover {
            library: "listen"
            fixedWidth: cell.view.page.gridCellWidth
            coverUrl: cell.modelData.coverUrl
            durationText: cell.modelData.durationText
            hovering: cell.hovered
        }
        Text { width: cell.view.page.gridCellWidth; text: cell.modelData.name; textFormat: Text.PlainText; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight; color: Colors.textPrimary; font.weight: Font.Medium; FontScaled.size: 13 }
        Text { width: cell.view.page.gridCellWidth; text: cell.modelData.sizeText; elide: Text.ElideRight; color: Colors.textSecondaryReadable; FontScaled.size: 11 }
    }
}
