import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A tile of the subtitle panel: its icon, title and caption.
AbstractButton {
    id: tile
    required property string asset
    required property string title
    property string caption: ""
    property real tileHeight: 76
    // A title or caption too long for the tile (English, a larger text size) wraps onto a
    // second line and makes the tile taller; the tiles of a row share the tallest.
    implicitHeight: Math.max(tileHeight, tileColumn.implicitHeight + 12)
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: tile.title
    background: Rectangle { radius: 12; color: Qt.rgba(1, 1, 1, 0.075); border.width: tile.visualFocus ? 1 : 0; border.color: Colors.white }
    contentItem: Item { // qmllint disable deferred-property-id
      Column {
        id: tileColumn
        anchors.centerIn: parent
        width: parent.width
        spacing: 5
        ClientIcon {
            visible: tile.asset !== ""
            anchors.horizontalCenter: parent.horizontalCenter
            asset: tile.asset !== "" ? tile.asset : "client_close"
            size: 17
            color: Qt.rgba(1, 1, 1, 0.85)
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, tile.width - 8)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            text: tile.title
            color: Colors.white
            font.weight: Font.Medium
            FontScaled.size: tile.asset !== "" ? 11 : 13
        }
        Text {
            visible: tile.caption !== ""
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, tile.width - 8)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            text: tile.caption
            color: Qt.rgba(1, 1, 1, 0.55)
            FontScaled.size: tile.asset !== "" ? 9 : 10
        }
      }
    }
}
