import QtQuick
import Quorvel

// `EmptyStateView`: what a list or page shows when it has nothing to show, centred in all the
// space it is given: the empty-box illustration `iconWidth` wide, the `title` and, when given,
// the `desc` (both string-table keys; texts without an entry show as they are).
Item {
    id: root

    required property string title
    // Empty: no description line.
    property string desc
    property real iconWidth: 130

    implicitWidth: Math.max(root.iconWidth, titleText.implicitWidth, descText.implicitWidth) + 2 * 40
    implicitHeight: stack.implicitHeight + 2 * 40

    Column {
        id: stack

        anchors.centerIn: parent
        width: Math.max(0, root.width - 2 * 40)
        spacing: 12

        EmptyBoxImage {
            objectName: "emptyBox"
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.iconWidth
        }
        Text {
            id: titleText

            objectName: "emptyTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr(root.title)
            color: Colors.textSecondaryReadable
            font.weight: Font.Medium
            FontScaled.size: 14
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            id: descText

            objectName: "emptyDesc"
            visible: root.desc.length > 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr(root.desc)
            color: Colors.textTertiaryReadable
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
