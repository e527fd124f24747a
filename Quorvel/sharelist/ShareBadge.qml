import QtQuick
import Quorvel

// A badge of a share-link row: an 11-point status icon and the text in the tone's colour on a
// capsule of its fill. `text` is a string-table key or the service's own text. The capsule and
// the text are drawn by the row's canvas (RowCanvas), the icon over them.
RowBox {
    id: root

    required property string text
    required property string icon
    // "amber", "green", "red" or "neutral".
    required property string tone
    readonly property color ink: root.tone === "amber" ? Colors.shareBadgeAmber
                               : root.tone === "green" ? Colors.shareBadgeGreen
                               : root.tone === "red" ? Colors.danger : Colors.textTertiary

    // Measured on the label's own width, which the column may cut.
    implicitWidth: 11 + 4 + label.implicitWidth + 2 * 8
    implicitHeight: content.implicitHeight + 2 * 2
    width: Math.min(implicitWidth, parent ? parent.width : implicitWidth)
    height: implicitHeight
    radius: height / 2
    color: root.tone === "amber" ? Colors.shareBadgeAmberFill
         : root.tone === "green" ? Colors.shareBadgeGreenFill
         : root.tone === "red" ? Colors.shareBadgeRedFill : Colors.hoverFill
    Accessible.role: Accessible.StaticText
    Accessible.name: label.text

    Row {
        id: content
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        ClientIcon {
            anchors.verticalCenter: parent.verticalCenter
            asset: root.icon
            size: 11
            color: root.ink
        }
        RowText {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            // A long text (larger type, English) is cut short inside the column.
            width: Math.min(implicitWidth, root.width - 2 * 8 - 11 - 4)
            elide: Text.ElideRight
            text: qsTr(root.text)
            color: root.ink
            FontScaled.size: 11
        }
    }
}
