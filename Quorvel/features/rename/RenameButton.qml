import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A push button of the batch-rename views: `kind` "bordered" (outlined), "prominent" (filled
// with `tint`) or "plain" (text in `tint`); `large` is the large control size. `title` is a
// string-table key; `symbol` an optional system symbol before it.
AbstractButton {
    id: root

    required property string title
    property string kind: "bordered"
    property string symbol: ""
    property color tint: Colors.accent
    // A bordered button whose label takes the tint (a destructive one).
    property bool tinted: false
    property bool large: false
    property real minimumLabelWidth: 0
    property real fontSize: 13

    readonly property color foreground: root.kind === "prominent" ? Colors.white
                                      : root.kind === "plain" || root.tinted ? root.tint : Colors.textPrimary

    implicitWidth: Math.max(root.minimumLabelWidth, root.implicitContentWidth) + (root.kind === "plain" ? 0 : 2 * 12)
    implicitHeight: root.kind === "plain" ? root.implicitContentHeight : (root.large ? 32 : 26)
    hoverEnabled: true
    opacity: root.enabled ? 1 : 0.5
    Accessible.role: Accessible.Button
    Accessible.name: qsTr(root.title)

    background: Rectangle {
        visible: root.kind !== "plain" || root.visualFocus
        radius: 6
        color: root.kind === "prominent" ? (root.hovered && root.enabled ? Colors.accentFillHover : Colors.readableFill(root.tint, Colors.scheme))
             : root.kind === "plain" ? "transparent" : (root.hovered && root.enabled ? Colors.hoverFill : Colors.surface)
        border.width: root.visualFocus ? 2 : (root.kind === "bordered" ? 1 : 0)
        border.color: root.visualFocus ? Colors.accentMuted : Colors.outline
    }
    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight

        Row {
            anchors.centerIn: parent
            spacing: 4

            SystemSymbol {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.symbol.length > 0
                name: root.symbol.length > 0 ? root.symbol : "xmark"
                size: AppFontScale.scaledSize(root.fontSize, AppFontScale.level)
                color: root.foreground
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr(root.title)
                color: Colors.readableText(root.foreground, Colors.scheme)
                FontScaled.size: root.fontSize
            }
        }
    }
}
