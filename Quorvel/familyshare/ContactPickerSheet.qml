import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// Rows read the picker through `root`.
// qmllint disable unqualified

// The fellow picker: the user's friends with a box each; the confirm button answers (the ticked
// ids, none too, are the model's), cancelling answers nothing.
Rectangle {
    id: root

    required property ContactPickerModel picker
    required property string title
    required property string confirmTitle

    signal answered(var answer)
    signal cancelled()

    objectName: "contactPickerSheet"
    implicitWidth: 480
    implicitHeight: 560
    color: Colors.surface

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        Text {
            Layout.fillWidth: true
            Layout.margins: 20
            text: qsTr(root.title)
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 15
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Colors.divider }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BusyIndicator {
                anchors.centerIn: parent
                visible: root.picker.isLoading
                running: visible
            }
            Text {
                anchors.centerIn: parent
                visible: !root.picker.isLoading && root.picker.rows.length === 0
                text: root.picker.errorText.length > 0 ? root.picker.errorText : qsTr("暂无好友")
                color: Colors.textTertiary
                FontScaled.size: 13
            }
            ListView {
                anchors.fill: parent
                clip: true
                model: root.picker.rows
                Accessible.role: Accessible.List
                Accessible.name: qsTr(root.title)
                delegate: CheckDelegate {
                    id: row
                    required property var modelData
                    objectName: "contact-" + row.modelData.id
                    width: ListView.view.width
                    text: row.modelData.name
                    checked: row.modelData.checked
                    Accessible.name: row.modelData.name
                    onClicked: root.picker.toggle(row.modelData.id)
                    contentItem: Row {
                        spacing: 10
                        CreatorAvatar {
                            anchors.verticalCenter: parent.verticalCenter
                            name: row.modelData.name
                            face: row.modelData.avatar
                            size: 28
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.modelData.name
                            textFormat: Text.PlainText
                            color: Colors.textPrimary
                            FontScaled.size: 13
                        }
                    }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Colors.divider }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 14
            Item { Layout.fillWidth: true }
            PCModalButton {
                objectName: "contactCancel"
                title: "取消"
                onClicked: root.cancelled()
            }
            PCModalButton {
                objectName: "contactConfirm"
                title: root.confirmTitle
                primary: true
                onClicked: root.answered(true)
            }
        }
    }
}
