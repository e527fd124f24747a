import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The friends to send the video-library entry to, with check boxes; it answers once confirmed
// (the picker model keeps the choice); cancel and Esc answer nothing.
Rectangle {
    id: root

    required property PlayerContactPicker picker

    signal answered(var answer)
    signal cancelled()

    objectName: "playerContactPickerSheet"
    implicitWidth: 380
    implicitHeight: 460
    radius: 12
    color: Colors.surface

    Text {
        id: heading
        x: 20; y: 20
        text: qsTr("选择分享的老乡")
        color: Colors.textPrimary
        font.weight: Font.DemiBold
        FontScaled.size: 15
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Text {
        anchors.centerIn: parent
        visible: root.picker.rows.length === 0
        text: root.picker.loading ? qsTr("加载中…") : qsTr("暂无老乡")
        color: Colors.textSecondaryReadable
        FontScaled.size: 13
    }
    ListView {
        id: list
        objectName: "contactList"
        anchors { left: parent.left; right: parent.right; top: heading.bottom; bottom: buttons.top; margins: 20 }
        clip: true
        model: root.picker.rows
        // qmllint disable unqualified
        delegate: CheckBox {
            id: contact
            required property var modelData
            required property int index
            objectName: "contact" + index
            width: list.width
            text: modelData.name
            checked: modelData.checked
            Accessible.name: modelData.name
            onToggled: root.picker.toggle(index)
            indicator: CheckIndicator {
                control: contact
            }
            contentItem: Text {
                leftPadding: contact.indicator.width + 8
                verticalAlignment: Text.AlignVCenter
                text: contact.text
                color: Colors.textPrimary
                FontScaled.size: 13
            }
        }
        // qmllint enable unqualified
    }
    Row {
        id: buttons
        anchors { right: parent.right; bottom: parent.bottom; margins: 20 }
        spacing: 8
        PCModalButton { objectName: "contactCancel"; title: qsTr("取消"); onClicked: root.cancelled() }
        PCModalButton { objectName: "contactConfirm"; title: qsTr("分享"); primary: true; enabled: root.picker.chosenCount > 0; onClicked: root.answered(true) }
    }
}
