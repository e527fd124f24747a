import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A small link-style button: an optional symbol and a title (a string-table key), in the accent
// colour. `tooltip`, when given (a key too), is its hover help and its accessible name.
AbstractButton {
    id: root

    required property string title
    property string symbol: ""
    property string clientIcon: ""
    property real symbolSize: 10
    property real textSize: 12
    property string tooltip: ""

    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight + 2
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    opacity: root.enabled ? 1 : 0.4
    Accessible.role: Accessible.Button
    Accessible.name: qsTr(root.tooltip.length > 0 ? root.tooltip : root.title)

    background: Rectangle {
        color: "transparent"
        radius: 4
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: Row {
        spacing: 3

        SystemSymbol {
            visible: root.symbol.length > 0
            anchors.verticalCenter: parent.verticalCenter
            name: root.symbol.length > 0 ? root.symbol : "xmark"
            size: AppFontScale.scaledSize(root.symbolSize, AppFontScale.level)
            color: Colors.accent
        }
        ClientIcon {
            visible: root.clientIcon.length > 0
            anchors.verticalCenter: parent.verticalCenter
            asset: root.clientIcon.length > 0 ? root.clientIcon : "client_speed"
            size: AppFontScale.scaledSize(13, AppFontScale.level)
            color: Colors.accent
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr(root.title)
            color: Colors.accentText
            FontScaled.size: root.textSize
        }
    }

    AppHelp { text: qsTr(root.tooltip) }
}
