import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ListenPickerPlaceholder`: the sheet the edit sheet stacks for a picker whose own view has not
// been built yet: its title and "关闭", which cancels.
Rectangle {
    id: root

    required property string title

    signal answered(var answer)
    signal cancelled()

    implicitWidth: 360
    implicitHeight: column.implicitHeight + 48
    color: Colors.surface
    radius: 12

    Column {
        id: column

        anchors.centerIn: parent
        spacing: 12

        Text {
            text: root.title
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 16
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Button {
            objectName: "listenPickerPlaceholderClose"
            text: qsTr("关闭")
            Accessible.name: text
            onClicked: root.cancelled()
        }
    }
}
