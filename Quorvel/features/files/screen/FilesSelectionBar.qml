import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `FilesView.selectionRow`: the header row while items are selected. On the selection
// background, 16 points in from the sides: "已选 N 项", the selection operations that fit the
// bar's width, the duplicate lookup for one file, "更多" with the operations that did not fit
// and the rarer ones, a divider, delete, and at the right end "取消选择". Every rule is the
// menus part's (`view.menus`), but "取消选择", which is the selection's.
Rectangle {
    id: root

    required property FilesScreen view
    // The "更多" menu while it is open.
    property FilesOperationMenu moreMenu: null

    implicitHeight: 56
    color: Colors.accentTint

    Binding {
        target: root.view.menus
        property: "selectionBarWidth"
        value: root.width
    }

    Component {
        id: moreMenuComponent
        FilesOperationMenu {}
    }

    function openMoreMenu() {
        const menu = moreMenuComponent.createObject(root, {
            objectName: "selectionMoreMenu",
            title: qsTr("更多菜单"),
            entries: root.view.menus.openSelectionMoreMenu(),
            handler: (path) => root.view.menus.triggerMoreMenuEntry(path)
        });
        menu.closed.connect(() => {
            if (root.moreMenu === menu)
                root.moreMenu = null;
            menu.destroy();
        });
        root.moreMenu = menu;
        menu.popup(moreButton, 0, moreButton.height + 2);
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 4

        Text {
            objectName: "selectionCount"
            Layout.alignment: Qt.AlignVCenter
            Layout.rightMargin: 8
            text: root.view.menus.selectionCountText
            color: Colors.accentText
            font.weight: Font.DemiBold
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        // The operations that fit sit in a Row of their own: the Repeater remakes them as the
        // selection or the bar's width changes, and a Qt Quick layout whose own children were
        // remade is left holding the deleted ones when its parent resizes it before its next
        // arrangement (the program ended, as when the bar showed in a maximised window).
        Row {
            objectName: "selectionOperations"
            visible: operations.count > 0
            Layout.alignment: Qt.AlignVCenter
            spacing: 4

            // qmllint disable unqualified
            Repeater {
                id: operations
                model: root.view.menus.selectionBarButtons

                SelBarButton {
                    required property var modelData
                    objectName: "selectionOperation_" + modelData.id
                    // Whole pixels wide, as the layout gave them.
                    width: Math.ceil(implicitWidth)
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    title: modelData.title
                    iconName: modelData.icon
                    onClicked: root.view.menus.runSelectionOperation(modelData.id)
                }
            }
            // qmllint enable unqualified
        }
        SelBarButton {
            objectName: "selectionDuplicates"
            visible: root.view.menus.showsDuplicateButton
            Layout.alignment: Qt.AlignVCenter
            title: root.view.menus.duplicateButtonTitle
            iconName: "client_search"
            onClicked: root.view.menus.lookUpCandidateDuplicates()
        }
        AbstractButton {
            id: moreButton
            objectName: "selectionMore"
            Layout.alignment: Qt.AlignVCenter
            Layout.leftMargin: 6
            Layout.rightMargin: 6
            implicitWidth: implicitContentWidth + 2 * 4
            implicitHeight: 28
            leftPadding: 4
            rightPadding: 4
            hoverEnabled: true
            Accessible.role: Accessible.ButtonMenu
            Accessible.name: qsTr("更多")
            onClicked: root.openMoreMenu()

            background: Rectangle {
                radius: 6
                color: moreButton.hovered ? Colors.selectionBarHoverFill : "transparent"
                border.width: moreButton.visualFocus ? 2 : 0
                border.color: Colors.accentMuted
            }
            contentItem: Row {
                spacing: 3

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("更多")
                    color: Colors.accentText
                    FontScaled.size: 12
                }
                ClientIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    asset: "client_arrow_down"
                    size: 12
                    color: Colors.accent
                }
            }
        }
        Rectangle {
            Layout.alignment: Qt.AlignVCenter
            Layout.leftMargin: 4
            Layout.rightMargin: 4
            implicitWidth: 1
            implicitHeight: 18
            color: Colors.divider
        }
        SelBarButton {
            objectName: "selectionDelete"
            Layout.alignment: Qt.AlignVCenter
            title: root.view.menus.barDeleteTitle
            iconName: "client_delete"
            danger: true
            onClicked: root.view.menus.deleteSelectionFromBar()
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 8
        }
        AbstractButton {
            id: clearButton
            objectName: "selectionClear"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: implicitContentWidth + 2 * 4
            implicitHeight: 28
            leftPadding: 4
            rightPadding: 4
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("取消选择")
            onClicked: root.view.selection.clearSelection()

            background: Rectangle {
                radius: 6
                color: "transparent"
                border.width: clearButton.visualFocus ? 2 : 0
                border.color: Colors.accentMuted
            }
            contentItem: Text {
                text: qsTr("取消选择")
                color: Colors.accentText
                verticalAlignment: Text.AlignVCenter
                FontScaled.size: 12
            }
        }
    }
}
