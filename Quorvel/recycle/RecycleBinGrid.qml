import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// Delegates reach the page through `root`.
// qmllint disable unqualified

// The recycle bin's grid: cells 168 points high and 108 to 140 wide, 8 apart, each with its type
// icon, name and size, the hover actions over the cell, selected on a tinted rounded square.
Item {
    id: root

    required property RecycleBinPageModel page
    property string hoveredId: ""
    readonly property real spacing: 8
    readonly property int columns: Math.max(1, Math.floor((grid.width - 32 + root.spacing) / (108 + root.spacing)))
    readonly property real cellW: Math.min(140, (grid.width - 32 - root.spacing * (root.columns - 1)) / root.columns)

    GridView {
        id: grid

        objectName: "recycleCells"
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.topMargin: 12
        clip: true
        interactive: false
        cellWidth: root.cellW + root.spacing
        cellHeight: 168
        model: root.page.rows
        reuseItems: true
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }

        delegate: Rectangle {
            id: cell

            required property int index
            required property string itemId
            required property string name
            required property bool isFolder
            required property string ext
            required property string sizeText
            required property bool selected

            objectName: "recycleCell-" + cell.name
            width: root.cellW
            height: 168
            radius: 10
            color: cell.selected ? Colors.accentTint : "transparent"
            Accessible.role: Accessible.ListItem
            Accessible.name: cell.name
            Accessible.selectable: true
            Accessible.selected: cell.selected
            Component.onCompleted: root.page.model.loadMoreIfNeeded(cell.index)
            GridView.onReused: root.page.model.loadMoreIfNeeded(cell.index)

            HoverHandler {
                onHoveredChanged: {
                    if (hovered)
                        root.hoveredId = cell.itemId;
                    else if (root.hoveredId === cell.itemId)
                        root.hoveredId = "";
                }
            }
            TapHandler {
                onTapped: (point) => root.page.handleClick(cell.itemId, (point.modifiers & Qt.ControlModifier) !== 0)
            }
            Column {
                anchors.top: parent.top
                anchors.topMargin: 12
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width - 12
                spacing: 6
                FileTypeIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    assetName: FileTypeIcons.assetName(cell.isFolder, cell.ext)
                    size: 72
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: cell.name
                    wrapMode: Text.WrapAnywhere
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: Colors.textPrimary
                    FontScaled.size: 12
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: cell.sizeText
                    color: Colors.textTertiary
                    FontScaled.size: 11
                }
            }
            Rectangle {
                objectName: "cellActions"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 26
                visible: root.hoveredId === cell.itemId
                width: actions.implicitWidth + 6
                height: actions.implicitHeight + 4
                radius: 8
                color: Colors.surface
                border.width: 1
                border.color: Colors.border
                Row {
                    id: actions

                    anchors.centerIn: parent
                    RowActionButton {
                        objectName: "restoreCell"
                        iconName: "client_recovery"
                        help: "还原"
                        enabled: !root.page.model.isRestoring
                        onClicked: root.page.restoreEntry(cell.itemId)
                    }
                    RowActionButton {
                        objectName: "deleteCell"
                        iconName: "client_delete"
                        help: "彻底删除"
                        danger: true
                        enabled: !root.page.model.isRestoring
                        onClicked: root.page.askToDeleteEntry(cell.itemId)
                    }
                }
            }
        }
    }
}
