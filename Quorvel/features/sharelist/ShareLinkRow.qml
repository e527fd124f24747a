import QtQuick
import Quorvel

// `ShareLinkRow`: one of the user's share links, 56 points high, under the page's eight column
// titles: the name column (box when the list shows boxes, type icon, title over size and time;
// a click opens the link's share dialog), the state and skip-login badges and the text
// columns. A click elsewhere toggles the selection; the pointer over the row shows the hover
// bar of its actions; the context menu and the keys (Space, Return, the menu key) go through
// the page. The texts come from the rows model.
Rectangle {
    id: root

    required property int index
    required property string shareCode
    required property string title
    required property string iconName
    required property string detail
    required property string stateText
    required property string stateIcon
    required property string stateTone
    required property string skipText
    required property string skipIcon
    required property string skipTone
    required property string receiveLimit
    required property string traffic
    required property string access
    required property string expiry
    required property string received
    required property bool receivedAtLimit
    required property bool selected
    property ShareListScreen screen
    property bool showCheckbox: false
    readonly property bool hovering: hover.hovered

    signal contextMenuRequested(string shareCode, point scenePos)

    height: 56
    color: "transparent"
    activeFocusOnTab: true
    Accessible.role: Accessible.Row
    Accessible.name: root.title
    Accessible.selectable: true
    Accessible.selected: root.selected
    Accessible.onPressAction: root.screen.clickRow(root.shareCode)
    Keys.onSpacePressed: root.screen.clickRow(root.shareCode)
    Keys.onReturnPressed: root.screen.clickTitle(root.shareCode)
    Keys.onMenuPressed: root.contextMenuRequested(root.shareCode, root.mapToItem(null, 16, root.height))

    HoverHandler {
        id: hover
    }
    // A click on the name column opens the link's dialog, anywhere else it toggles the
    // selection; the hover bar's buttons keep their own clicks.
    TapHandler {
        onTapped: (point) => {
            if (hoverBar.item && hoverBar.item.contains(root.mapToItem(hoverBar.item, point.position)))
                return;
            const x = point.position.x - nameColumn.x;
            // The box selects; the rest of the name column opens.
            if (x >= (root.showCheckbox ? 15 + 5 : 0) && x < nameColumn.width)
                root.screen.clickTitle(root.shareCode);
            else
                root.screen.clickRow(root.shareCode);
        }
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (point) => root.contextMenuRequested(root.shareCode, root.mapToItem(null, point.position))
    }
    // The fill and the plain texts, painted in one picture that the software renderer only
    // copies while the list scrolls; the title, the icon and the badges draw over it.
    RowCanvas {
        anchors.fill: parent
        fill: root.selected ? Colors.accentTint : root.hovering ? Colors.accentTintSubtle : "transparent"

        // The columns, the fixed ones at the page header's widths.
        Item {
            id: nameColumn
            objectName: "shareTitleArea"
            x: 16
            width: Math.max(0, root.width - 32 - ShareListColumns.fixedWidth - 12)
            height: parent.height

            Row {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: 10

                // Drawn only: the row takes its click, Space and screen readers.
                Item {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.showCheckbox
                    width: 15
                    height: 15

                    PCCheckbox {
                        objectName: "shareRowCheckbox"
                        anchors.fill: parent
                        enabled: false
                        checked: root.selected
                        accessibleName: root.selected ? qsTr("取消选择") : qsTr("选择")
                    }
                }
                FileTypeIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    assetName: root.iconName
                    size: 34
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 34 - 10 - (root.showCheckbox ? 15 + 10 : 0)
                    spacing: 3

                    RowText {
                        objectName: "shareRowTitle"
                        width: parent.width
                        text: root.title
                        elide: Text.ElideMiddle
                        color: Colors.textPrimary
                        FontScaled.size: 13
                        Accessible.role: Accessible.Button
                        Accessible.name: root.title
                        Accessible.onPressAction: root.screen.clickTitle(root.shareCode)
                        AppHelp {
                            text: root.title
                        }
                    }
                    RowText {
                        width: parent.width
                        text: root.detail
                        elide: Text.ElideRight
                        color: Colors.textTertiaryReadable
                        FontScaled.size: 11
                        Accessible.ignored: true
                    }
                }
            }
        }
        Row {
            x: nameColumn.x + nameColumn.width + 12
            height: parent.height
            spacing: ShareListColumns.spacing

            Item {
                width: ShareListColumns.state
                height: parent.height

                ShareBadge {
                    objectName: "shareStateBadge"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.stateText
                    icon: root.stateIcon
                    tone: root.stateTone
                }
            }
            Item {
                width: ShareListColumns.skipLogin
                height: parent.height

                ShareBadge {
                    objectName: "shareSkipBadge"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.skipText
                    icon: root.skipIcon
                    tone: root.skipTone
                }
            }
            ShareCellText {
                width: ShareListColumns.receiveLimit
                text: root.receiveLimit
            }
            ShareCellText {
                width: ShareListColumns.traffic
                text: root.traffic
            }
            ShareCellText {
                width: ShareListColumns.access
                text: root.access
            }
            ShareCellText {
                width: ShareListColumns.expiry
                text: root.expiry
            }
            ShareCellText {
                objectName: "shareReceivedCell"
                width: ShareListColumns.received
                text: root.received
                color: root.receivedAtLimit ? Colors.dangerText : Colors.textSecondaryReadable
                font.weight: root.receivedAtLimit ? Font.DemiBold : Font.Normal
            }
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Colors.subtleFill
    }

    // The hover bar: "分享" and the row's actions, over the trailing edge.
    Loader {
        id: hoverBar
        objectName: "shareHoverBarLoader"
        active: root.hovering
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        opacity: active ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 150 } }
        // qmllint disable unqualified
        sourceComponent: Rectangle {
            objectName: "shareHoverBar"
            implicitWidth: bar.implicitWidth + 2 * 6
            implicitHeight: bar.implicitHeight + 2 * 5
            radius: 10
            color: Colors.surface
            border.width: 1
            border.color: Colors.subtleFill

            // The shadow, stacked translucent outlines below the bar.
            Rectangle {
                z: -1
                anchors.fill: parent
                anchors.topMargin: 2
                anchors.bottomMargin: -2
                radius: 10
                color: "transparent"
                border.width: 2
                border.color: Qt.rgba(0, 0, 0, 0.06)
            }
            Row {
                id: bar
                x: 6
                y: 5
                spacing: 2

                ShareHoverButton {
                    title: "分享"
                    iconAsset: "client_share"
                    onClicked: root.screen.clickTitle(root.shareCode)
                }
                Repeater {
                    model: root.screen.rowActions(root.shareCode)

                    ShareHoverButton {
                        required property var modelData
                        title: modelData.title
                        iconAsset: modelData.icon
                        destructive: modelData.destructive
                        onClicked: root.screen.runRowAction(root.shareCode, modelData.id)
                    }
                }
            }
        }
        // qmllint enable unqualified
    }
    FocusFrame { anchors.margins: 1 }
}
