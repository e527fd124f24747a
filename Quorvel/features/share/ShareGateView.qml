import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ShareGateView`: asks for a received link's access code. Four slots fill as the user types
// into a field that stays invisible beneath them (it takes keys, pasting and the caret); a
// complete code is handed over through `submitted` once, the confirm button hands it over
// again. `wrong` outlines every slot and the hint in the error colour.
Item {
    id: root

    required property string ownerName
    required property bool wrong
    required property string prefill
    property int length: 4

    signal submitted(string code)

    readonly property real slotWidth: 52
    readonly property real slotSpacing: 12

    ShareGateModel {
        id: gate
        length: root.length
        onSubmitted: code => {
            field.focus = false;
            root.submitted(code);
        }
    }

    Component.onCompleted: {
        gate.begin(root.wrong, root.prefill);
        field.text = gate.code;
        field.forceActiveFocus();
    }

    Column {
        anchors.centerIn: parent
        spacing: 0

        Text {
            objectName: "gateHeader"
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.StyledText
            text: "<b>" + root.ownerName.replace(/&/g, "&amp;").replace(/</g, "&lt;") + "</b>" + qsTr(" 给你分享了文件")
            color: Colors.textPrimary
            FontScaled.size: 16
            Accessible.role: Accessible.StaticText
            Accessible.name: root.ownerName + qsTr(" 给你分享了文件")
        }
        Item {
            width: 1
            height: 24
        }
        Item {
            objectName: "gateCodeArea"
            anchors.horizontalCenter: parent.horizontalCenter
            width: (root.length - 1) * root.slotSpacing + root.length * root.slotWidth
            height: 60

            TextInput {
                id: field
                objectName: "gateField"
                anchors.fill: parent
                opacity: 0.02
                color: "transparent"
                selectionColor: "transparent"
                cursorVisible: false
                // Tab comes back to the code: a refused code is edited from the keyboard too.
                activeFocusOnTab: true
                Accessible.role: Accessible.EditableText
                Accessible.name: qsTr("请输入链接访问码")
                onTextEdited: {
                    gate.edit(field.text);
                    if (field.text !== gate.code)
                        field.text = gate.code;
                }
                Keys.onReturnPressed: gate.confirm()
                Keys.onEnterPressed: gate.confirm()
            }
            Row {
                anchors.centerIn: parent
                spacing: root.slotSpacing

                // qmllint disable unqualified
                Repeater {
                    model: root.length

                    Rectangle {
                        id: slotBox
                        required property int index
                        readonly property bool active: field.activeFocus && slotBox.index === gate.count && slotBox.index < root.length

                        objectName: "gateSlot" + index
                        width: root.slotWidth
                        height: 60
                        radius: 8
                        color: Colors.surface
                        border.width: root.wrong || slotBox.active ? 1.5 : 1
                        border.color: root.wrong ? Colors.danger : (slotBox.active ? Colors.accent : Colors.border)

                        Text {
                            anchors.centerIn: parent
                            text: gate.count >= 0 ? gate.slot(slotBox.index) : ""
                            color: Colors.textPrimary
                            font.weight: Font.DemiBold
                            FontScaled.size: 22
                            Accessible.ignored: true
                        }
                    }
                }
                // qmllint enable unqualified
            }
            // The keyboard's mark while the code is complete, when no slot shows the caret's place.
            FocusFrame {
                anchors.margins: -4
                radius: 12
                shown: field.activeFocus && gate.complete
            }
            TapHandler {
                onTapped: field.forceActiveFocus()
            }
        }
        Item {
            width: 1
            height: 12
        }
        Text {
            objectName: "gateHint"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.wrong ? qsTr("访问码错误，请重新输入") : qsTr("请输入链接访问码")
            color: root.wrong ? Colors.dangerText : Colors.textTertiaryReadable
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Item {
            width: 1
            height: 28
        }
        Button {
            id: confirm
            objectName: "gateConfirm"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 280
            height: 44
            enabled: gate.complete
            Accessible.name: qsTr("确定")
            onClicked: gate.confirm()
            background: Rectangle {
                radius: 8
                color: Colors.accentFill
                opacity: confirm.enabled ? (confirm.down ? 0.85 : 1) : 0.4
                border.width: confirm.visualFocus ? 2 : 0
                border.color: Colors.accentMuted
            }
            contentItem: Text {
                text: qsTr("确定")
                color: Colors.white
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.weight: Font.DemiBold
                FontScaled.size: 14
            }
        }
    }
}
