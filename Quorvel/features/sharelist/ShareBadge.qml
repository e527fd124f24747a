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
    // The label's: the ink's shade that small text reads in on the capsule's fill.
    readonly property color textInk: root.tone === "amber" ? Colors.shareBadgeAmberText
                                   : root.tone === "green" ? Colors.shareBadgeGreenText
                                   : root.tone === "red" ? Colors.shareBadgeRedText : Colors.textTertiaryReadable

    // What the column leaves the label beside the icon inside the capsule.
    readonly property real room: (parent ? parent.width : implicitWidth) - 2 * 8 - 11 - 4

    // Measured on the label's own width, which the column may cut.
    implicitWidth: 11 + 4 + label.implicitWidth + 2 * 8
    implicitHeight: content.implicitHeight + 2 * 2
    width: Math.min(implicitWidth, parent ? parent.width : implicitWidth)
    height: implicitHeight
    // A capsule; a label on two lines (over 28 points high, which one line stays under at every
    // text size) has the corners of a one-line badge.
    radius: root.height > 28 ? 10 : root.height / 2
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
            // A text longer than its column holds (larger type, English) takes a second line,
            // broken between its words; a word wider than the room draws the text smaller, down
            // to 0.7 of its size (a little room to spare: the drawn size is rounded to half a
            // point). Only what that cannot hold is cut short.
            width: Math.min(implicitWidth, root.room)
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            text: qsTr(root.text)
            color: root.textInk
            FontScaled.size: 11 * Math.max(0.7, Math.min(1, 0.96 * root.room / Math.max(1, widestWord.width)))

            // The label's widest word at the full size.
            WidestWord {
                id: widestWord
                text: label.text
                size: 11
            }
        }
    }
}
