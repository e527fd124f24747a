import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The add buttons of the pickers' column headers: "plus.circle.fill" beside the title, in the
// accent colour. `title` is a string-table key.
AbstractButton {
    id: root

    required property string title

    implicitWidth: row.implicitWidth + 4
    implicitHeight: row.implicitHeight + 4
    opacity: enabled ? 1 : 0.4
    Accessible.role: Accessible.Button
    Accessible.name: qsTr(root.title)
    background: Rectangle { color: "transparent"; radius: 4; border.width: root.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
    contentItem: Item { // qmllint disable deferred-property-id
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 4
            SystemSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "plus.circle.fill"
                size: AppFontScale.scaledSize(12, AppFontScale.level)
                color: Colors.accent
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr(root.title)
                color: Colors.accentText
                FontScaled.size: 12
            }
        }
    }
}
