import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ShareFileGridCell`: one entry of a shared folder in the grid, 160 high: the picture, the name
// on at most two centred lines (cut in the middle, the whole name as its tooltip), the review
// notice and the size. Selected it takes the selected fill, hovered or focused the hover fill
// and its bar of icon buttons at the bottom. Clicks and keys as in ShareFileRow.
FocusScope {
    id: root

    required property var entry

    // Space and the check box select; a click reports its time (an event's, in milliseconds).
    signal selectTapped()
    signal entryTapped(real timestamp)
    signal acted(string action)

    function openMenu(x, y) {
        menu.popup(root, x, y)
    }

    readonly property bool showsBar: hover.hovered || root.activeFocus

    objectName: "detailCell-" + root.entry.name
    implicitHeight: 160
    activeFocusOnTab: true
    Accessible.role: Accessible.ListItem
    Accessible.name: root.entry.name
    Accessible.selectable: true
    Accessible.selected: root.entry.selected
    Keys.onReturnPressed: root.acted("open")
    Keys.onEnterPressed: root.acted("open")
    Keys.onSpacePressed: root.selectTapped()
    Keys.onMenuPressed: root.openMenu(root.width / 2, root.height / 2)

    HoverHandler { id: hover }
    TapHandler {
        acceptedButtons: Qt.LeftButton
        // The screen tells a double click from a click (the first one's selection makes this
        // item anew): it gets the time of each.
        onTapped: (point) => { root.forceActiveFocus(); root.entryTapped(point.timestamp) }
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (point) => root.openMenu(point.position.x, point.position.y)
    }
    Rectangle {
        objectName: "cellFill"
        anchors.fill: parent
        radius: 10
        color: root.entry.selected ? Colors.accentTint : (root.showsBar ? Colors.accentTintSubtle : "transparent")
    }
    Column {
        // What the texts have under the picture within the 12 points of padding: a notice
        // takes the name to one line and the gaps shrink when the lines would leave the cell.
        readonly property real textRoom: root.height - 2 * 12 - 76
        readonly property int gaps: cellNotice.visible ? 3 : 2

        x: 6
        y: 12
        width: parent.width - 12
        spacing: Math.max(0, Math.min(8, (textRoom - cellName.height - cellDetail.height
                                          - (cellNotice.visible ? cellNotice.height : 0)) / gaps))

        ShareThumbIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            thumb: root.entry.cellThumb
            size: 76
        }
        Text {
            id: cellName
            objectName: "cellName"
            width: parent.width
            height: Math.max(cellNotice.visible ? 0 : 32, implicitHeight)
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.ceil(cellName.FontScaled.pixelSize * 1.25)
            verticalAlignment: Text.AlignTop
            horizontalAlignment: Text.AlignHCenter
            text: root.entry.name
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            elide: Text.ElideMiddle
            maximumLineCount: cellNotice.visible ? 1 : 2
            color: Colors.textPrimary
            FontScaled.size: 12
            AppHelp { text: root.entry.name }
        }
        Text {
            id: cellNotice
            objectName: "cellNotice"
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.ceil(cellNotice.FontScaled.pixelSize * 1.25)
            visible: text.length > 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.entry.notice
            elide: Text.ElideMiddle
            maximumLineCount: 1
            color: root.entry.noticeDanger ? Colors.dangerText : Colors.readableText(Colors.orange, Colors.scheme)
            FontScaled.size: 10
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            id: cellDetail
            objectName: "cellDetail"
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.ceil(cellDetail.FontScaled.pixelSize * 1.25)
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.entry.sizeText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Colors.textTertiaryReadable
            FontScaled.size: 10
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    // The bar on translucent material, 3 points above the bottom.
    Rectangle {
        objectName: "cellActions"
        visible: root.showsBar
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 3
        width: bar.implicitWidth + 2 * 3
        height: bar.implicitHeight + 2 * 2
        radius: 8
        color: Qt.alpha(Colors.surface, 0.9)

        Rectangle { z: -1; anchors.fill: parent; anchors.topMargin: 1; anchors.bottomMargin: -1; radius: 8; color: Qt.rgba(0, 0, 0, 0.10) }
        Row {
            id: bar
            anchors.centerIn: parent
            Repeater {
                model: root.entry.actions
                // qmllint disable unqualified
                delegate: RowActionButton {
                    required property var modelData
                    objectName: "cellAction-" + modelData.action
                    iconName: modelData.icon
                    help: modelData.title
                    danger: modelData.action === "delete"
                    onClicked: root.acted(modelData.action)
                }
                // qmllint enable unqualified
            }
        }
    }
    ShareFileMenu {
        id: menu
        entries: root.entry.menu
        onChosen: (action) => root.acted(action)
    }
    // The keyboard's mark, over the cell's fills.
    FocusFrame { anchors.margins: 1; radius: 10 }
}
