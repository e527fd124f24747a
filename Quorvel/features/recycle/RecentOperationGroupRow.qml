import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `RecentOperationGroupRow`: one operation of the log: the group's checkbox, its label and time,
// and its files in one of four layouts — none ("文件信息不可用"), one file with its details, a
// strip of up to six image thumbnails with "+N", or a box of up to five file lines with
// "+N个文件" and "查看更多". The context menu deletes the record. Clicks outside the buttons do
// nothing.
Rectangle {
    id: root

    required property RecentOperationsPageModel page
    required property int groupIndex
    required property string layout
    required property string label
    required property string timeText
    required property var files
    required property string overflow
    required property bool selected
    readonly property bool hovering: hover.hovered

    // The context menu's "删除记录": the page asks before deleting.
    signal deleteRequested()

    implicitHeight: content.implicitHeight + 2 * 10
    color: root.selected ? Colors.accentTint : (root.hovering ? Colors.accentTintSubtle : "transparent")
    Accessible.role: Accessible.ListItem
    // The operation and its first file name the row for screen readers.
    Accessible.name: root.files.length > 0 ? root.label + " " + root.files[0].name : root.label

    HoverHandler {
        id: hover
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: rowMenu.popup()
    }
    Menu {
        id: rowMenu

        title: qsTr("操作记录菜单")
        MenuItem {
            objectName: "deleteRecord"
            text: qsTr("删除记录")
            onTriggered: root.deleteRequested()
        }
    }

    component PlainButton: AbstractButton {
        id: plain

        property string help: ""

        padding: 0
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: plain.help
        background: Rectangle {
            color: "transparent"
            border.width: plain.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
            radius: 4
        }

        AppHelp {
            text: plain.help
        }
    }
    // qmllint disable deferred-property-id unqualified
    component InfoButton: PlainButton {
        required property int position

        objectName: "fileProperties"
        help: qsTr("属性")
        implicitWidth: 18
        implicitHeight: 18
        onClicked: root.page.showProperties(root.groupIndex, position)
        contentItem: Item {
            ClientIcon {
                anchors.centerIn: parent
                asset: "client_info"
                size: 13
                color: Colors.iconSecondary
            }
        }
    }
    component Badge: Rectangle {
        implicitWidth: badgeText.implicitWidth + 14
        implicitHeight: badgeText.implicitHeight + 4
        radius: 5
        color: Colors.accentTint

        Text {
            id: badgeText

            anchors.centerIn: parent
            text: root.label
            color: Colors.accentText
            font.weight: Font.Medium
            FontScaled.size: 11
        }
    }
    component TimeText: Text {
        text: root.timeText
        color: Colors.textTertiaryReadable
        FontScaled.size: 11
    }
    // A file line: thumbnail, name (cut in the middle), size; the whole line opens the file.
    component FileLine: PlainButton {
        id: line

        required property var file
        property real iconSide: 26
        property real fontSize: 12

        help: line.file.name
        onClicked: root.page.openFile(root.groupIndex, line.file.position)
        contentItem: Row {
            spacing: 8
            FileThumbIcon {
                anchors.verticalCenter: parent.verticalCenter
                thumb: line.file.thumb
                reloadToken: root.page.model.thumbnailReloadToken
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, line.width - line.iconSide - 16 - sizeText.implicitWidth - 8)
                text: line.file.name
                elide: Text.ElideMiddle
                color: Colors.textPrimary
                FontScaled.size: line.fontSize
            }
            Text {
                id: sizeText

                anchors.verticalCenter: parent.verticalCenter
                visible: line.file.sizeText.length > 0
                text: line.file.sizeText
                color: Colors.textTertiaryReadable
                FontScaled.size: 11
            }
        }
    }
    // qmllint enable deferred-property-id unqualified

    Row {
        x: 16
        y: 10
        width: root.width - 32
        spacing: 10

        PlainButton {
            objectName: "groupCheckbox"
            y: 2
            help: qsTr("选择")
            implicitWidth: checkIcon.implicitWidth
            implicitHeight: checkIcon.implicitHeight
            checkable: false
            Accessible.checkable: true
            Accessible.checked: root.selected
            onClicked: root.page.toggleGroup(root.groupIndex)
            contentItem: FileOperationIcon { // qmllint disable deferred-property-id
                id: checkIcon

                name: root.selected ? "checkmark.square.fill" : "square"
                size: 15
                color: root.selected ? Colors.accent : Colors.borderStrong
            }
        }
        Loader {
            id: content

            width: parent.width - 10 - 20
            sourceComponent: root.layout === "A" ? layoutA
                           : root.layout === "B" ? layoutB
                           : root.layout === "C" ? layoutC : layoutD
        }
    }

    Component {
        id: layoutA

        Column {
            objectName: "layoutA"
            topPadding: 2
            bottomPadding: 2
            spacing: 4
            Badge {}
            Row {
                spacing: 8
                TimeText {}
                Text {
                    text: qsTr("文件信息不可用")
                    color: Colors.textTertiaryReadable
                    FontScaled.size: 11
                }
            }
        }
    }
    // qmllint disable unqualified
    Component {
        id: layoutB

        Row {
            id: single

            readonly property var file: root.files[0]

            objectName: "layoutB"
            spacing: 10
            PlainButton {
                anchors.verticalCenter: parent.verticalCenter
                help: single.file.name
                Accessible.name: qsTr("打开") + " " + single.file.name
                onClicked: root.page.openFile(root.groupIndex, 0)
                contentItem: FileThumbIcon {
                    thumb: single.file.thumb
                    reloadToken: root.page.model.thumbnailReloadToken
                }
            }
            Column {
                width: content.width - 46 - 10
                spacing: 3
                Badge {}
                Row {
                    width: parent.width
                    spacing: 8
                    PlainButton {
                        objectName: "singleName"
                        help: single.file.name
                        width: Math.min(implicitWidth, parent.width - singleSize.implicitWidth - 18 - 2 * 8 - 8)
                        onClicked: root.page.openFile(root.groupIndex, 0)
                        contentItem: Text {
                            text: single.file.name
                            elide: Text.ElideMiddle
                            color: Colors.textPrimary
                            FontScaled.size: 13
                        }
                    }
                    Text {
                        id: singleSize

                        anchors.verticalCenter: parent.verticalCenter
                        visible: single.file.sizeText.length > 0
                        text: single.file.sizeText
                        color: Colors.textTertiaryReadable
                        FontScaled.size: 11
                    }
                    InfoButton {
                        anchors.verticalCenter: parent.verticalCenter
                        position: 0
                    }
                }
                Text {
                    visible: single.file.oldName.length > 0
                    text: qsTr("原名：") + single.file.oldName
                    elide: Text.ElideRight
                    width: parent.width
                    color: Colors.textTertiaryReadable
                    FontScaled.size: 11
                }
                Text {
                    objectName: "playProgress"
                    visible: single.file.progress.length > 0
                    text: single.file.progress
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 11
                }
                Row {
                    spacing: 8
                    TimeText {
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    PlainButton {
                        objectName: "openFolder"
                        visible: root.hovering && single.file.parentId.length > 0
                        help: qsTr("打开所在文件夹")
                        onClicked: root.page.locate(single.file.parentId)
                        contentItem: Text {
                            text: qsTr("打开所在文件夹")
                            color: Colors.accentText
                            FontScaled.size: 11
                        }
                    }
                }
            }
        }
    }
    Component {
        id: layoutC

        Column {
            objectName: "layoutC"
            spacing: 6
            Badge {}
            TimeText {}
            Row {
                spacing: 6
                Repeater {
                    model: root.files
                    delegate: PlainButton {
                        id: thumbButton

                        required property var modelData

                        help: thumbButton.modelData.name
                        onClicked: root.page.openFile(root.groupIndex, thumbButton.modelData.position)
                        contentItem: Item {
                            implicitWidth: 56
                            implicitHeight: 56
                            clip: true
                            FileThumbIcon {
                                thumb: thumbButton.modelData.thumb
                                reloadToken: root.page.model.thumbnailReloadToken
                            }
                        }
                    }
                }
                PlainButton {
                    objectName: "showAllFiles"
                    visible: root.overflow.length > 0
                    help: qsTr("查看更多")
                    onClicked: root.page.showAllFiles(root.groupIndex, this)
                    contentItem: Rectangle {
                        implicitWidth: 56
                        implicitHeight: 56
                        radius: 6
                        color: Colors.cardBackground
                        Text {
                            anchors.centerIn: parent
                            text: root.overflow
                            color: Colors.textSecondaryReadable
                            font.weight: Font.Medium
                            FontScaled.size: 12
                        }
                    }
                }
            }
        }
    }
    Component {
        id: layoutD

        Column {
            objectName: "layoutD"
            spacing: 6
            Badge {}
            TimeText {}
            Rectangle {
                width: content.width
                height: box.implicitHeight + 16
                radius: 8
                color: Qt.rgba(Colors.cardBackground.r, Colors.cardBackground.g, Colors.cardBackground.b, 0.5)

                Column {
                    id: box

                    x: 8
                    y: 8
                    width: parent.width - 16
                    spacing: 4
                    Repeater {
                        model: root.files
                        delegate: Row {
                            id: entry

                            required property var modelData

                            spacing: 8
                            FileLine {
                                anchors.verticalCenter: parent.verticalCenter
                                width: box.width - 18 - 8
                                file: entry.modelData
                            }
                            InfoButton {
                                anchors.verticalCenter: parent.verticalCenter
                                position: entry.modelData.position
                            }
                        }
                    }
                    Row {
                        visible: root.overflow.length > 0
                        spacing: 8
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.overflow
                            color: Colors.textTertiaryReadable
                            FontScaled.size: 11
                        }
                        PlainButton {
                            objectName: "showAllFiles"
                            help: qsTr("查看更多")
                            onClicked: root.page.showAllFiles(root.groupIndex, this)
                            contentItem: Text {
                                text: qsTr("查看更多")
                                color: Colors.accentText
                                FontScaled.size: 11
                            }
                        }
                    }
                }
            }
        }
    }
    // qmllint enable unqualified
}
