import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A borderless button of an annotation row: its icon and title in one colour, the title its
// tooltip.
AbstractButton {
    id: root

    // A key of the string tables.
    required property string title
    required property string asset
    required property color tint

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: qsTr(root.title)

    background: Item {}
    // The label is named for the button's implicit size.
    // qmllint disable deferred-property-id
    contentItem: Row {
        id: label

        spacing: 3

        ClientIcon {
            anchors.verticalCenter: parent.verticalCenter
            asset: root.asset
            size: 13
            color: root.tint
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr(root.title)
            color: Colors.readableText(root.tint, Colors.scheme)
            font.underline: root.visualFocus
            FontScaled.size: 11
        }
    }
    // qmllint enable deferred-property-id
    AppHelp {
        text: qsTr(root.title)
    }
}
