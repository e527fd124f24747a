import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ShareReceiveRow`: one received file in the list: selection circle, type icon or thumbnail,
// the name with the search keyword marked and the detail line; a folder ends with an arrow. A
// click toggles the selection, a double click opens a folder (a file toggles once); a file shows
// its report button while hovered. The actions are the sheet's.
Rectangle {
    id: root

    required property var file
    required property ShareReceiveViewModel model_

    signal select()
    signal open()
    signal report()

    readonly property bool selected: root.model_.selectedFids.indexOf(root.file.fid) >= 0

    implicitHeight: 56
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

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        SelectCircle {
            objectName: "rowSelect"
            anchors.verticalCenter: parent.verticalCenter
            checked_: root.selected
            Accessible.name: root.file.name
            onClicked: root.select()
            // From the keyboard: Return opens a folder, the menu key shows the context menu.
            Keys.onReturnPressed: root.file.isFolder ? root.open() : root.select()
            Keys.onMenuPressed: menu.popup()
        }
        ShareFileIcon {
            anchors.verticalCenter: parent.verticalCenter
            file: root.file
            edge: 32
            corner: 6
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - x - (root.file.isFolder ? 21 : 0)
            spacing: 3

            Text {
                objectName: "rowName"
                width: parent.width
                text: root.model_.nameHtml(root.file.name, Colors.accentText, root.model_.searchText)
                textFormat: Text.StyledText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                color: Colors.textPrimary
                FontScaled.size: 13
                Accessible.ignored: true
            }
            Text {
                objectName: "rowDetail"
                width: parent.width
                text: root.file.detail
                elide: Text.ElideRight
                color: Colors.textTertiaryReadable
                FontScaled.size: 11
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
    ClientIcon {
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        visible: root.file.isFolder
        asset: "client_arrow_right"
        size: 11
        color: Colors.borderStrong
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Colors.subtleFill
    }
    Button {
        id: reportButton
        objectName: "rowReport"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 30
        height: 30
        visible: !root.file.isFolder && (hover.hovered || reportButton.activeFocus)
        Accessible.name: qsTr("举报")
        onClicked: root.report()
        background: Rectangle {
            radius: 7
            color: Colors.surface
            border.width: reportButton.visualFocus ? 2 : 1
            border.color: reportButton.visualFocus ? Colors.accentMuted : Colors.borderSubtle
        }
        contentItem: Item {
            SystemSymbol {
                anchors.centerIn: parent
                name: "flag"
                size: 12
                color: Colors.textSecondary
            }
        }
        AppHelp {
            text: qsTr("举报")
        }
    }
    Menu {
        id: menu
        title: qsTr("文件菜单")
        objectName: "rowMenu"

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
