import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// One file of an entry's grid (see MediaDetailView): the library's cover, given as the cell's
// child, over the file's name on two lines at most and its size; a click plays it, right click
// or the menu key opens its menu. Its content is the grid's cell width wide (a fraction of a
// pixel, as the columns share the grid's width); the cell itself is its column's whole-pixel
// width and its content's height up to the next whole pixel, so that the grid's positioner sets
// every cell, and every row below, at whole pixels.
AbstractButton {
    id: cell

    required property MediaDetailView view
    required property var modelData
    required property int index
    // The library's cover of the file, drawn at the page's cell width.
    default property alias cover: coverHolder.data

    width: cell.view.page.gridColumnWidths[cell.index % cell.view.page.gridColumns]
    height: Math.ceil(cell.implicitHeight)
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
