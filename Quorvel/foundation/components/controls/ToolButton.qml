import QtQuick
import QtQuick.Controls.Basic as Controls
import Quorvel

// `ToolButton`: an icon-and-title button of the file list's toolbar, plain or `primary`.
// `title` is a string-table key; the icon is `clientIcon` (an asset's raw value) when set,
// else the system symbol `systemIcon`, else none.
Controls.AbstractButton {
    id: root

    required property string title
    property string systemIcon: ""
    property string clientIcon: ""
    property bool primary: false

    readonly property color foreground: root.primary ? Colors.white : Colors.textPrimary

    implicitWidth: implicitContentWidth + 2 * 11
    implicitHeight: 32
    leftPadding: 11
    rightPadding: 11
    topPadding: 0
    bottomPadding: 0
    hoverEnabled: true

    Accessible.role: Accessible.Button
    Accessible.name: qsTr(root.title)

    background: Rectangle {
        radius: 8
        color: root.primary ? (root.hovered ? Colors.accentFillHover : Colors.accentFill)
                            : (root.hovered ? Colors.hoverFill : "transparent")
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: Row {
        spacing: 6

        ClientIcon {
            objectName: "toolButtonClientIcon"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.clientIcon.length > 0
            asset: root.clientIcon.length > 0 ? root.clientIcon : "client_add"
            size: 16
            color: root.foreground
        }
        SystemSymbol {
            objectName: "toolButtonSystemIcon"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.clientIcon.length === 0 && root.systemIcon.length > 0
            name: root.systemIcon.length > 0 ? root.systemIcon : "xmark"
            size: AppFontScale.scaledSize(13, AppFontScale.level)
            color: root.foreground
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr(root.title)
            color: Colors.readableText(root.foreground, Colors.scheme)
            maximumLineCount: 1
            FontScaled.size: 13
        }
    }
}
