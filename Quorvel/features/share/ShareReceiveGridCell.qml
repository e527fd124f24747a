import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ShareReceiveGridCell`: one received file in the grid: the icon or thumbnail, the name (two
// lines at most, the same height for one) and the size line, with the selection circle in the
// top-leading corner. Clicks and the context menu act as in the list row; no report button.
Rectangle {
    id: root

    required property var file
    required property ShareReceiveViewModel model_

    signal select()
    signal open()
    signal report()

    readonly property bool selected: root.model_.selectedFids.indexOf(root.file.fid) >= 0

    implicitHeight: 160
    radius: 10
    color: root.selected ? Colors.accentTint : (hover.hovered ? Colors.accentTintSubtle : "transparent")
    Accessible.role: Accessible.ListItem
    Accessible.name: root.file.name
    Accessible.selectable: true
    Accessible.selected: root.selected

    HoverHandler {
        id: hover
    }
    TapHandler {
        // The first press of a double click has toggled already: the second takes that back on a
        // folder, which opens, and leaves it on a file, so a double click toggles a file once.
        onSingleTapped: root.select()
        onDoubleTapped: {
            if (root.file.isFolder) {
                root.select();
                root.open();
            }
        }
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: menu.popup()
    }

    Column {
        anchors.fill: parent
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        spacing: 8

        ShareFileIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            file: root.file
            edge: 76
            corner: 12
        }
        Text {
            objectName: "cellName"
            width: parent.width
            height: Math.max(32, implicitHeight)
            text: root.model_.nameHtml(root.file.name, Colors.accentText, root.model_.searchText)
            textFormat: Text.StyledText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideMiddle
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignTop
            color: Colors.textPrimary
            FontScaled.size: 12
            Accessible.ignored: true
        }
        Text {
            objectName: "cellSize"
            width: parent.width
            text: root.file.sizeText
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            color: Colors.textTertiaryReadable
            FontScaled.size: 10
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    SelectCircle {
        objectName: "cellSelect"
        x: 6
        y: 6
        checked_: root.selected
        Accessible.name: root.file.name
        onClicked: root.select()
        // From the keyboard: Return opens a folder, the menu key shows the context menu.
        Keys.onReturnPressed: root.file.isFolder ? root.open() : root.select()
        Keys.onMenuPressed: menu.popup()
    }
    Menu {
        id: menu

        title: qsTr("文件菜单")
        MenuItem {
            text: qsTr("打开")
            visible: root.file.isFolder
            height: visible ? implicitHeight : 0
            Accessible.name: text
            onTriggered: root.open()
        }
        MenuItem {
            text: qsTr("举报")
            Accessible.name: text
            onTriggered: root.report()
        }
    }
}
