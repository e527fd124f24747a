import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ToolbarTextButton`: an icon with an optional caption in the photo viewer's toolbar. Active
// shows black on white; hovering shows black on white, or white on red for a destructive one.
AbstractButton {
    id: root

    property string asset: ""
    property string systemIcon: ""
    property string caption: ""
    required property string help
    property color tint: PhotoViewerColors.white
    property bool active: false
    property bool destructive: false
    // False in a toolbar too narrow for its captions: the icon alone, its caption still its
    // accessible name and its help the tooltip.
    property bool showsCaption: true
    // The width with the caption shown, whether or not it is.
    readonly property real fullWidth: (root.asset.length > 0 ? assetIcon.width : symbolIcon.width) + (root.caption.length > 0 ? 5 + captionText.implicitWidth : 0) + 12

    readonly property color foreground: root.active ? PhotoViewerColors.black
                                        : root.hovered ? (root.destructive ? PhotoViewerColors.white : PhotoViewerColors.black)
                                        : root.tint

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitWidth: contentItem.implicitWidth + 12
    implicitHeight: contentItem.implicitHeight + 14
    Accessible.role: Accessible.Button
    Accessible.name: root.caption.length > 0 ? root.caption : root.help
    Accessible.description: root.help

    background: Rectangle {
        radius: 4
        color: root.active ? PhotoViewerColors.white
               : root.hovered ? (root.destructive ? PhotoViewerColors.red : PhotoViewerColors.white)
               : "transparent"
        border.width: root.visualFocus ? 1 : 0
        border.color: PhotoViewerColors.accent
    }
    contentItem: Item { // qmllint disable deferred-property-id
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight

        Row {
            anchors.centerIn: parent
            spacing: 5

            ClientIcon {
                id: assetIcon

                visible: root.asset.length > 0
                anchors.verticalCenter: parent.verticalCenter
                asset: root.asset.length > 0 ? root.asset : "client_play"
                size: 15
                color: root.foreground
            }
            SystemSymbol {
                id: symbolIcon

                visible: root.asset.length === 0
                anchors.verticalCenter: parent.verticalCenter
                name: root.systemIcon.length > 0 ? root.systemIcon : "xmark"
                size: AppFontScale.scaledSize(13, AppFontScale.level)
                color: root.foreground
            }
            Text {
                id: captionText

                visible: root.caption.length > 0 && root.showsCaption
                anchors.verticalCenter: parent.verticalCenter
                text: root.caption
                color: Colors.readableText(root.foreground, Colors.scheme)
                FontScaled.size: 13
                Accessible.ignored: true
            }
        }
    }

    AppHelp {
        text: root.help
    }
}
