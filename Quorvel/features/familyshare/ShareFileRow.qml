import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ShareFileRow`: one entry of a shared folder in the list, `height` high: the check box (when
// the lists show them), the picture, the name (cut in the middle), the review notice and the
// size and time; the uploader's avatar and name. Selected it takes the selected fill, hovered
// or focused the hover fill and its bar of actions over the uploader column. A click selects,
// a double click or Return opens, Space selects, the secondary click or the Menu key opens its
// menu. `entry` is one of ShareDetailContainer.entries.
FocusScope {
    id: root

    required property var entry
    property bool showCheckbox: false
    property real uploaderW: 150
    readonly property bool showsBar: hover.hovered || root.activeFocus

    // Space and the check box select; a click reports its time (an event's, in milliseconds).
    signal selectTapped()
    signal entryTapped(real timestamp)
    signal acted(string action)

    function openMenu(x, y) {
        menu.popup(root, x, y)
    }

    objectName: "detailRow-" + root.entry.name
    implicitHeight: 52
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
        objectName: "rowFill"
        anchors.fill: parent
        color: root.entry.selected ? Colors.accentTint : (root.showsBar ? Colors.accentTintSubtle : "transparent")
    }
    Row {
        id: nameColumn
        x: 16
        width: root.width - 32 - root.uploaderW - 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        PCCheckbox {
            objectName: "rowCheckbox"
            visible: root.showCheckbox
            anchors.verticalCenter: parent.verticalCenter
            checked: root.entry.selected
            accessibleName: root.entry.selected ? qsTr("取消选择") : qsTr("选择")
            onClicked: root.selectTapped()
            AppHelp { text: root.entry.selected ? qsTr("取消选择") : qsTr("选择") }
        }
        ShareThumbIcon {
            anchors.verticalCenter: parent.verticalCenter
            thumb: root.entry.rowThumb
            size: 32
        }
        Column {
            id: lines
            // The notice has a line of its own while three lines fit the row; at the larger
            // text sizes it leads the size-and-time line instead.
            readonly property bool hasNotice: root.entry.notice.length > 0
            readonly property bool noticeOwnLine: hasNotice
                && rowName.implicitHeight + 2 * rowDetail.implicitHeight + 2 * 3 <= root.height - 2

            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, nameColumn.width - 42 - (root.showCheckbox ? 25 : 0))
            spacing: 3
            Text {
                id: rowName
                objectName: "rowName"
                width: parent.width
                text: root.entry.name
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                color: Colors.textPrimary
                FontScaled.size: 13
            }
            Text {
                objectName: "rowNotice"
                visible: lines.noticeOwnLine
                width: parent.width
                text: root.entry.notice
                elide: Text.ElideRight
                maximumLineCount: 1
                color: root.entry.noticeDanger ? Colors.dangerText : Colors.readableText(Colors.orange, Colors.scheme)
                FontScaled.size: 11
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Row {
                width: parent.width
                spacing: 6
                Text {
                    id: inlineNotice
                    objectName: "rowNoticeInline"
                    visible: lines.hasNotice && !lines.noticeOwnLine
                    width: Math.min(implicitWidth, parent.width / 2)
                    text: root.entry.notice
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: root.entry.noticeDanger ? Colors.dangerText : Colors.readableText(Colors.orange, Colors.scheme)
                    FontScaled.size: 11
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    id: rowDetail
                    objectName: "rowDetail"
                    width: parent.width - (inlineNotice.visible ? inlineNotice.width + parent.spacing : 0)
                    text: root.entry.sizeTime
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Colors.textTertiaryReadable
                    FontScaled.size: 11
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
    Row {
        x: root.width - 16 - root.uploaderW
        width: root.uploaderW
        anchors.verticalCenter: parent.verticalCenter
        spacing: 7
        CreatorAvatar {
            objectName: "rowUploaderAvatar"
            anchors.verticalCenter: parent.verticalCenter
            name: root.entry.avatarName
            face: root.entry.uploaderFace
            size: 22
        }
        Text {
            objectName: "rowUploader"
            anchors.verticalCenter: parent.verticalCenter
            width: root.uploaderW - 29
            text: root.entry.uploaderName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Colors.textSecondaryReadable
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    // The bar of actions, 12 points from the trailing edge, over the uploader column.
    Rectangle {
        objectName: "rowActions"
        visible: root.showsBar
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: actions.implicitWidth + 2 * 4
        height: 34
        radius: 8
        color: Colors.surface
        border.width: 1
        border.color: Colors.borderSubtle

        Rectangle { z: -1; anchors.fill: parent; anchors.topMargin: 2; anchors.bottomMargin: -2; radius: 8; color: Qt.rgba(0, 0, 0, 0.08) }
        Row {
            id: actions
            anchors.centerIn: parent
            spacing: 2
            Repeater {
                model: root.entry.actions
                // qmllint disable unqualified
                delegate: ShareRowActionButton {
                    required property var modelData
                    objectName: "rowAction-" + modelData.action
                    iconName: modelData.icon
                    title: modelData.title
                    tint: modelData.action === "delete" ? Colors.danger
                                                        : (modelData.action === "report" ? Colors.textSecondary : Colors.accent)
                    onClicked: root.acted(modelData.action)
                }
                // qmllint enable unqualified
            }
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Colors.subtleFill
    }
    ShareFileMenu {
        id: menu
        entries: root.entry.menu
        onChosen: (action) => root.acted(action)
    }
    // The keyboard's mark, over the row's fills.
    FocusFrame { anchors.margins: 1 }
}
