import QtQuick
import Quorvel

// `FormRow`: the labelled row of every rule form: a 68-wide label (with a red "*" when
// `isRequired`) beside the control, which takes the rest of the width. `alignsTop` aligns the label
// with the top of a tall control.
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
            width: Math.min(implicitWidth, 68 - (star.visible ? star.width + 2 : 0))
            text: qsTr(root.label)
            color: Colors.textSecondaryReadable
            elide: Text.ElideRight
            fontSizeMode: Text.HorizontalFit
            minimumPointSize: font.pointSize * 0.75
            maximumLineCount: 1
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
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
