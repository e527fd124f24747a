import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The share-link page's batch bar over its header band while links are selected: "已选 N 项",
// the operations that fit (the screen splits them by the bar's width), "更多" with the rest,
// the red cancel and delete behind a separator, and "取消选择".
Rectangle {
    id: root

    required property ShareListScreen screen

    color: Colors.accentTint

    Binding {
        target: root.screen
        property: "batchWidth"
        value: root.width
    }

    Row {
        id: leading
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            objectName: "batchSelectedText"
            anchors.verticalCenter: parent.verticalCenter
            rightPadding: 6
            text: root.screen.selectedText
            color: Colors.accentText
            font.weight: Font.DemiBold
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        // qmllint disable unqualified
        Repeater {
            objectName: "batchButtons"
            model: root.screen.batchButtons

            ShareSelBarButton {
                required property var modelData
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                title: modelData.title
                iconAsset: modelData.icon
                onClicked: root.screen.runBatchOp(modelData.title)
            }
        }
        // qmllint enable unqualified
        AbstractButton {
            id: moreButton
            objectName: "batchMore"
            visible: root.screen.batchMenu.length > 0
            anchors.verticalCenter: parent.verticalCenter
            implicitHeight: 30
            leftPadding: 9
            rightPadding: 9
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.ButtonMenu
            Accessible.name: qsTr("更多")
            onClicked: moreMenu.popup(moreButton, 0, moreButton.height)
            background: Rectangle {
                radius: 7
                color: moreButton.hovered ? Qt.rgba(Colors.shareBarButtonHover.r, Colors.shareBarButtonHover.g,
                                                    Colors.shareBarButtonHover.b, 0.55) : "transparent"
                border.width: moreButton.visualFocus ? 2 : 0
                border.color: Colors.accentMuted
            }
            contentItem: Row {
                spacing: 4

                ClientIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    asset: "client_arrow_down"
                    size: 11
                    color: Colors.accent
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("更多")
                    color: moreButton.hovered ? Colors.shareBarHoverAccentText : Colors.accentText
                    FontScaled.size: 12
                }
            }

            Menu {
                id: moreMenu
                title: qsTr("更多菜单")
                objectName: "batchMoreMenu"
                // 200 wide, wider where an entry needs it (the largest text size, English).
                width: {
                    let widest = 200;
                    for (let i = 0; i < moreMenu.count; ++i)
                        widest = Math.max(widest, moreMenu.itemAt(i).implicitWidth + moreMenu.leftPadding + moreMenu.rightPadding);
                    return widest;
                }

                // qmllint disable unqualified
                Instantiator {
                    model: root.screen.batchMenu
                    onObjectAdded: (index, object) => moreMenu.insertItem(index, object)
                    onObjectRemoved: (index, object) => moreMenu.removeItem(object)

                    MenuItem {
                        id: entry
                        required property var modelData
                        objectName: "batchMenuEntry"
                        text: qsTr(modelData.title)
                        Accessible.name: text
                        onTriggered: root.screen.runBatchOp(modelData.title)
                        // The menu opens on its first entry: the highlight is the palette's (Qt's own
                        // light one left the entry's text unreadable at night).
                        background: Rectangle {
                            x: 5
                            width: entry.width - 10
                            height: entry.height
                            radius: 5
                            color: entry.highlighted ? Colors.hoverFill : "transparent"
                        }
                        contentItem: Row {
                            spacing: 8
                            leftPadding: 4

                            ClientIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                asset: entry.modelData.icon
                                size: 14
                                color: entry.modelData.destructive ? Colors.danger : Colors.textPrimary
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: entry.text
                                color: entry.modelData.destructive ? Colors.dangerText : Colors.textPrimary
                                FontScaled.size: 13
                            }
                        }
                    }
                }
                // qmllint enable unqualified
            }
        }
        Item {
            visible: root.screen.batchDanger.length > 0
            width: 1 + 2 * 4
            height: 18
            anchors.verticalCenter: parent.verticalCenter

            Rectangle {
                x: 4
                width: 1
                height: parent.height
                color: Colors.shareBarSeparator
            }
        }
        // qmllint disable unqualified
        Repeater {
            objectName: "batchDanger"
            model: root.screen.batchDanger

            ShareSelBarButton {
                required property var modelData
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                title: modelData.title
                iconAsset: modelData.icon
                tint: Colors.danger
                textTint: Colors.dangerText
                hoverTextTint: Colors.shareBarHoverDangerText
                onClicked: root.screen.runBatchOp(modelData.title)
            }
        }
        // qmllint enable unqualified
    }
    AbstractButton {
        id: clearButton
        objectName: "batchClearSelection"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        focusPolicy: Qt.StrongFocus
        padding: 2
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("取消选择")
        onClicked: root.screen.model.clearSelection()
        background: Rectangle {
            radius: 4
            color: "transparent"
            border.width: clearButton.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
        }
        contentItem: Text {
            text: qsTr("取消选择")
            color: Colors.accentText
            FontScaled.size: 12
        }
    }
}
