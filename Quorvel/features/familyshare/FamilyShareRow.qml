import QtQuick
import Quorvel

// `FamilyShareRow`: one shared folder in the list: icon, name (the keyword's matches bold in
// the accent colour, cut in the middle), the detail line, the creator's avatar and name, the
// share's tag. Hovered or holding the keyboard focus it is tinted and shows its action bar
// (save, manage, and leave or cancel); a double click anywhere, or Return, opens the folder; the
// secondary click or the Menu key opens the menu of the same actions that a grid cell has.
FocusScope {
    id: root

    required property string shareId
    required property string name
    required property string rowDetail
    required property string creator
    required property url face
    required property bool isMine
    property string keyword: ""
    property real creatorW: 160
    property real typeW: 96
    readonly property bool showsBar: hover.hovered || root.activeFocus

    signal opened()
    signal transferred()
    signal managed()
    signal cancelled()
    signal quitted()

    objectName: "shareRow-" + root.name
    implicitHeight: 54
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
        onTapped: (point) => {
            root.forceActiveFocus()
            menu.popup(root, point.position.x, point.position.y)
        }
    }
    Rectangle {
        anchors.fill: parent
        color: root.showsBar ? Colors.accentTintSubtle : "transparent"
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Colors.subtleFill
    }
    Row {
        id: nameColumn
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 32 - root.creatorW - root.typeW - 12
        spacing: 10

        BundleImage {
            anchors.verticalCenter: parent.verticalCenter
            name: "folder_familyshare"
            size: 34
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, nameColumn.width - 44)
            spacing: 3

            Text {
                objectName: "shareName"
                width: parent.width
                text: ShareTexts.nameHtml(root.name, root.keyword, Colors.accentText)
                textFormat: Text.StyledText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                color: Colors.textPrimary
                FontScaled.size: 13
            }
            Text {
                objectName: "shareDetail"
                width: parent.width
                text: root.rowDetail
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Colors.textTertiaryReadable
                FontScaled.size: 11
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
    Row {
        x: parent.width - 16 - root.typeW - root.creatorW
        width: root.creatorW
        anchors.verticalCenter: parent.verticalCenter
        spacing: 7
        CreatorAvatar {
            anchors.verticalCenter: parent.verticalCenter
            name: root.creator
            face: root.face
            size: 24
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: root.creatorW - 31
            text: root.creator
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Colors.textSecondaryReadable
            FontScaled.size: 12.5
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    ShareTypeTag {
        x: parent.width - 16 - root.typeW
        anchors.verticalCenter: parent.verticalCenter
        isCreator: root.isMine
    }
    // The action bar, over the name column's end just before the creator column.
    Rectangle {
        objectName: "rowActions"
        visible: root.showsBar
        anchors.right: parent.right
        anchors.rightMargin: root.creatorW + root.typeW + 20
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
            ShareRowActionButton {
                iconName: "client_move_to"
                title: "转存"
                onClicked: root.transferred()
            }
            ShareRowActionButton {
                iconName: "client_family_share"
                title: "设置共享"
                onClicked: root.managed()
            }
            ShareRowActionButton {
                objectName: root.isMine ? "cancelShareAction" : "quitShareAction"
                iconName: root.isMine ? "client_family_share_cancel" : "rectangle.portrait.and.arrow.right"
                title: root.isMine ? "取消共享" : "退出共享"
                tint: root.isMine ? Colors.danger : Colors.shareLeave
                onClicked: root.isMine ? root.cancelled() : root.quitted()
            }
        }
    }
    FamilyShareMenu {
        id: menu
        objectName: "shareRowMenu"
        isMine: root.isMine
        onOpenPicked: root.opened()
        onTransferPicked: root.transferred()
        onManagePicked: root.managed()
        onCancelPicked: root.cancelled()
        onQuitPicked: root.quitted()
    }
    // The keyboard's mark, over the row's fills.
    FocusFrame { anchors.margins: 1 }
}
