import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `CountryCard`: one country tile of the picker (flag, name on one line, calling code), outlined
// in the accent colour while selected. The whole rounded rectangle takes clicks.
AbstractButton {
    id: root

    required property string flag
    required property string name
    required property string code
    required property bool selected
    // The outline while not selected and the gap between the name and the code: the login's
    // picker keeps these; the media libraries' country picker gives its own.
    property color outline: Colors.borderSubtle
    property real lineGap: 2

    implicitHeight: 48
    height: 48
    leftPadding: 10
    rightPadding: 10
    hoverEnabled: true

    Accessible.role: Accessible.Button
    Accessible.name: root.name + " " + root.code
    Accessible.checkable: true
    Accessible.checked: root.selected

    background: Rectangle {
        radius: 10
        color: "transparent"
        border.width: root.visualFocus ? 2 : 1
        border.color: root.selected || root.visualFocus ? Colors.accent : root.outline
    }

    contentItem: Row {
        spacing: 8

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.flag
            color: Colors.textPrimary
            FontScaled.size: 20
            Accessible.ignored: true
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, root.availableWidth - x)
            spacing: root.lineGap

            Text {
                width: parent.width
                text: root.name
                color: Colors.textPrimary
                elide: Text.ElideRight
                maximumLineCount: 1
                FontScaled.size: 13
                Accessible.ignored: true
            }
            Text {
                text: root.code
                color: Colors.textTertiaryReadable
                FontScaled.size: 11
                Accessible.ignored: true
            }
        }
    }
}
