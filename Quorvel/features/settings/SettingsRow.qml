import QtQuick
import Quorvel

// `SettingsRow`: the title (13 pt) and an optional description (12 pt, tertiary, at most two
// lines) on the left, the control on the right, at least 16 pt apart; padded 16 × 13 pt and
// vertically centred.
Item {
    id: root

    required property string title
    property string description: ""
    // The description is shown as it stands (the upload filter), not looked up.
    property bool verbatimDescription: false
    default property alias control: trailing.data

    width: parent ? parent.width : implicitWidth
    implicitWidth: texts.implicitWidth + 16 + trailing.implicitWidth + 32
    implicitHeight: Math.max(texts.implicitHeight, trailing.implicitHeight) + 26

    Column {
        id: texts
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: trailing.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3

        Text {
            width: parent.width
            text: qsTr(root.title)
            color: Colors.textPrimary
            wrapMode: Text.Wrap
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "rowDescription"
            width: parent.width
            visible: root.description.length > 0
            text: root.verbatimDescription ? root.description : qsTr(root.description)
            textFormat: Text.PlainText
            color: Colors.textTertiaryReadable
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    Item {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
        width: implicitWidth
        height: implicitHeight
    }
}
