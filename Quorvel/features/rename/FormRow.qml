import QtQuick
import Quorvel

// `FormRow`: the labelled row of every rule form: a 68-wide label (with a red "*" when
// `isRequired`) beside the control, which takes the rest of the width. `alignsTop` aligns the label
// with the top of a tall control. A label longer than its width (English at a larger text size)
// goes on to a second line between its words, at the size of every other label; only a word
// longer than the width draws smaller.
Item {
    id: root

    required property string label
    property bool isRequired: false
    property bool alignsTop: false
    default property alias content: holder.data

    implicitHeight: Math.max(labelRow.implicitHeight + (root.alignsTop ? 3 : 0), holder.childrenRect.height)

    Row {
        id: labelRow
        width: 68
        y: root.alignsTop ? 3 : (root.height - height) / 2
        spacing: 2

        Text {
            id: labelText
            readonly property real room: 68 - (star.visible ? star.width + 2 : 0)
            objectName: "formRowLabel"
            width: Math.min(implicitWidth, labelText.room)
            text: qsTr(root.label)
            color: Colors.textSecondaryReadable
            wrapMode: Text.WordWrap
            elide: Text.ElideRight
            maximumLineCount: 2
            // Only a single word wider than the label is drawn smaller, down to what fits: a
            // whole pixel size, as glyphs advance by whole pixels.
            readonly property real fullSize: AppFontScale.scaledSize(12, AppFontScale.level)
            readonly property real fit: Math.min(1, labelText.room / Math.max(1, widestWord.width))
            FontScaled.scaled: false
            FontScaled.size: labelText.fit < 1 ? Math.max(Math.floor(labelText.fullSize * labelText.fit), Math.round(labelText.fullSize * 0.75))
                                               : labelText.fullSize
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        // The label's widest word (or Chinese character, which may break anywhere) at the full
        // size.
        WidestWord {
            id: widestWord
            text: qsTr(root.label)
            size: 12
        }
        Text {
            id: star
            visible: root.isRequired
            text: "*"
            color: Colors.dangerText
            FontScaled.size: 12
        }
    }
    Item {
        id: holder
        x: 68 + 10
        width: root.width - x
        height: childrenRect.height
        y: root.alignsTop ? 0 : (root.height - height) / 2
    }
}
