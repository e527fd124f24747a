import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `entryRow`: one entry of the folder, 46 points high: its box, type icon, name (as it came,
// cut in the middle), a file's size, "解压到" while the pointer is over it and "进入" for a
// folder, above a divider indented 56 points. A click selects once the double-click interval
// passed; a double click opens a folder and does not select.
Item {
    id: row

    required property ArchivePreviewSheetModel sheet
    required property int index
    required property string entryId
    required property string name
    required property bool isFolder
    required property string icon
    required property string sizeText
    required property bool selected
    required property bool hovered

    objectName: "archiveRow" + row.index
    implicitHeight: 47
    Accessible.role: Accessible.CheckBox
    Accessible.name: row.name
    Accessible.checkable: true
    Accessible.checked: row.selected
    Accessible.onToggleAction: row.sheet.clickRow(row.index)
    activeFocusOnTab: true
    Keys.onSpacePressed: row.sheet.clickRow(row.index)
    Keys.onReturnPressed: row.sheet.openFolderRow(row.index)

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: 1
        color: row.selected ? Colors.accentTint : "transparent"
        border.width: row.activeFocus ? 1 : 0
        border.color: Colors.accentMuted
    }
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onEntered: row.sheet.updateHover(true, row.index)
        onExited: row.sheet.updateHover(false, row.index)
        onClicked: row.sheet.clickRow(row.index)
        onDoubleClicked: row.sheet.doubleClickRow(row.index)
    }
    RowLayout {
        anchors.fill: parent
        anchors.bottomMargin: 1
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        spacing: 10
        ArchiveCheckbox {
            on: row.selected
        }
        FileTypeIcon {
            assetName: row.icon
            size: 30
        }
        Text {
            objectName: "archiveRowName"
            Layout.fillWidth: true
            text: row.name
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            maximumLineCount: 1
            color: Colors.textPrimary
            FontScaled.size: 13
        }
        Text {
            visible: !row.isFolder
            text: row.sizeText
            color: Colors.textTertiaryReadable
            FontScaled.size: 12
        }
        AbstractButton {
            id: extractTo
            objectName: "archiveRowExtract"
            // The pointer's row; by keyboard, the focused one.
            visible: row.hovered || row.activeFocus || extractTo.activeFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("解压到")
            onClicked: row.sheet.extractRowTo(row.index)
            leftPadding: 8
            rightPadding: 8
            topPadding: 4
            bottomPadding: 4
            background: Rectangle {
                radius: 6
                color: Colors.accentTint
                border.width: extractTo.visualFocus ? 1 : 0
                border.color: Colors.accent
            }
            contentItem: Text {
                text: qsTr("解压到")
                color: Colors.accentText
                FontScaled.size: 12
            }
        }
        AbstractButton {
            id: enter
            objectName: "archiveRowEnter"
            visible: row.isFolder
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("进入") + " " + row.name
            onClicked: row.sheet.openFolderRow(row.index)
            leftPadding: 8
            rightPadding: 8
            topPadding: 4
            bottomPadding: 4
            background: Rectangle {
                radius: 6
                color: "transparent"
                border.width: enter.visualFocus ? 1 : 0
                border.color: Colors.accent
            }
            contentItem: Row {
                spacing: 2
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("进入")
                    color: Colors.accentText
                    FontScaled.size: 12
                }
                ClientIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    asset: "client_arrow_right"
                    size: 11
                    color: Colors.accent
                }
            }
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.leftMargin: 56
        anchors.right: parent.right
        height: 1
        color: Colors.divider
    }
}
