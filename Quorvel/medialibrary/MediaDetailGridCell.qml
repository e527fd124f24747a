import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// One file of an entry's grid (see MediaDetailView): the library's cover, given as the cell's
// child, over the file's name on two lines at most and its size; a click plays it, right click
// or the menu key opens its menu.
AbstractButton {
    id: cell

    required property MediaDetailView view
    required property var modelData
    // The library's cover of the file, drawn at the cell's width.
    default property alias cover: coverHolder.data

    Layout.alignment: Qt.AlignTop | Qt.AlignLeft
    Layout.preferredWidth: cell.view.page.gridCellWidth
    Accessible.role: Accessible.Button
    Accessible.name: cell.modelData.name
    onClicked: cell.view.page.play(cell.modelData.index)
    Keys.onMenuPressed: cell.view.openFileMenu(cell.modelData)
    TapHandler { acceptedButtons: Qt.RightButton; onTapped: cell.view.openFileMenu(cell.modelData) }
    background: Rectangle { color: "transparent"; radius: 8; border.width: cell.visualFocus ? 2 : 0; border.color: Colors.accent }
    contentItem: Column { // qmllint disable deferred-property-id
        spacing: 6
        Item {
            id: coverHolder
            width: childrenRect.width
            height: childrenRect.height
        }
        Text { width: cell.view.page.gridCellWidth; text: cell.modelData.name; textFormat: Text.PlainText; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight; color: Colors.textPrimary; font.weight: Font.Medium; FontScaled.size: 13 }
        Text { width: cell.view.page.gridCellWidth; text: cell.modelData.sizeText; elide: Text.ElideRight; maximumLineCount: 1; color: Colors.textSecondaryReadable; FontScaled.size: 11 }
    }
}
