import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The capsule buttons of the receive sheet's information bar: a symbol and a title.
AbstractButton {
    id: root

    required property string symbol
    required property string title

    implicitHeight: 28
    implicitWidth: implicitContentWidth + 20
    padding: 0
    Accessible.role: Accessible.Button
    Accessible.name: qsTr(root.title)

    background: Rectangle {
        radius: height / 2
        color: root.hovered ? Colors.hoverFill : Colors.cardBackground
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? Colors.accentMuted : Colors.borderSubtle
    }
    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight

        Row {
            anchors.centerIn: parent
            spacing: 4

            SystemSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: root.symbol
                size: AppFontScale.scaledSize(11, AppFontScale.level)
                color: Colors.textSecondary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr(root.title)
                color: Colors.textSecondaryReadable
                FontScaled.size: 12
            }
        }
    }
}
