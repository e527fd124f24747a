import QtQuick
import Quorvel

// `FamilyShareGridCell`: one shared folder in the grid: the folder picture, the name on at most
// two centred lines (cut in the middle), the count and size, the share's tag at the top
// corner. Hovered or focused it is tinted and shows its action bar; a double click or Return
// opens it; the secondary click or the Menu key opens its menu.
FocusScope {
    id: root

    required property string shareId
    required property string name
    required property string cellDetail
    required property bool isMine
    property string keyword: ""
    readonly property bool showsBar: hover.hovered || root.activeFocus

    signal opened()
    signal transferred()
    signal managed()
    signal cancelled()
    signal quitted()

    objectName: "shareCell-" + root.name
    implicitHeight: 152
    activeFocusOnTab: true
    Accessible.role: Accessible.ListItem
    Accessible.name: root.name
    Keys.onReturnPressed: root.opened()
    Keys.onEnterPressed: root.opened()
    Keys.onMenuPressed: menu.popup(root, root.width / 2, root.height / 2)

    HoverHandler { id: hover }
    TapHandler {
        acceptedButtons: Qt.LeftButton
        onDoubleTapped: root.opened()
        onTapped: root.forceActiveFocus()
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (point) => menu.popup(root, point.position.x, point.position.y)
    }
    Rectangle {
        anchors.fill: parent
        radius: 10
        color: root.showsBar ? Colors.accentTintSubtle : "transparent"
    }
    Column {
        y: 12
        x: 6
        width: parent.width - 12
        spacing: 8

        BundleImage {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "folder_familyshare"
            size: 76
        }
        Column {
            width: parent.width
            spacing: 2
            Text {
                objectName: "shareName"
                width: parent.width
                text: ShareTexts.nameHtml(root.name, root.keyword, Colors.accentText)
                textFormat: Text.StyledText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WrapAnywhere
                elide: Text.ElideMiddle
                maximumLineCount: 2
                color: Colors.textPrimary
                FontScaled.size: 12
            }
            Text {
                objectName: "shareDetail"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.cellDetail
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Colors.textTertiaryReadable
                FontScaled.size: 10
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
    ShareTypeTag {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 6
        isCreator: root.isMine
    }
    // The bar on translucent material at the bottom centre.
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
            RowActionButton {
                iconName: "client_move_to"
                help: "转存"
                onClicked: root.transferred()
            }
            RowActionButton {
                iconName: "client_family_share"
                help: "设置共享"
                onClicked: root.managed()
            }
            RowActionButton {
                objectName: root.isMine ? "cancelShareAction" : "quitShareAction"
                iconName: root.isMine ? "client_family_share_cancel" : "rectangle.portrait.and.arrow.right"
                help: root.isMine ? "取消共享" : "退出共享"
                danger: true
                onClicked: root.isMine ? root.cancelled() : root.quitted()
            }
        }
    }
    FamilyShareMenu {
        id: menu
        objectName: "shareCellMenu"
        isMine: root.isMine
        onOpenPicked: root.opened()
        onTransferPicked: root.transferred()
        onManagePicked: root.managed()
        onCancelPicked: root.cancelled()
        onQuitPicked: root.quitted()
    }
}
