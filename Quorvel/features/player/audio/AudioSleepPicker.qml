import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The sleep-timer picker: off, 15, 30, 45, 60 or 90 minutes, or a number typed in.
AudioModalCard {
    id: root

    required property AudioPlayerModel model
    required property AudioPlayerViewState viewState

    objectName: "audioSleepPicker"
    cardWidth: 280
    onCloseRequested: root.viewState.sleep.shown = false

    Column {
        width: parent.width

        Item {
            width: parent.width
            height: 48
            Text { x: 18; anchors.verticalCenter: parent.verticalCenter; text: qsTr("定时关闭"); color: "white"; font.weight: Font.DemiBold; FontScaled.size: 15 }
            AudioRoundCloseButton {
                objectName: "audioSleepClose"
                anchors { right: parent.right; rightMargin: 18; verticalCenter: parent.verticalCenter }
                diameter: 28
                onClicked: root.viewState.sleep.shown = false
            }
        }
        Repeater {
            model: root.viewState.sleep.choices
            // qmllint disable deferred-property-id unqualified
            Button {
                id: choice

                required property int modelData
                readonly property bool marked: modelData === root.model.sleepMinutes

                objectName: "audioSleepChoice" + modelData
                width: parent.width
                leftPadding: 18
                rightPadding: 18
                topPadding: 9
                bottomPadding: 9
                text: (root.viewState.revision >= 0 ? root.viewState.sleep.choiceText(modelData) : "")
                Accessible.name: text
                onClicked: root.viewState.sleep.choose(modelData)
                background: Rectangle { color: choice.activeFocus ? Qt.rgba(1, 1, 1, 0.06) : "transparent" }
                contentItem: Item {
                    implicitHeight: label.implicitHeight
                    Text {
                        id: label
                        text: choice.text
                        color: choice.marked ? Qt.rgba(192 / 255, 108 / 255, 240 / 255, 1) : "white"
                        FontScaled.size: 14
                    }
                    SystemSymbol {
                        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                        visible: choice.marked
                        name: "checkmark"
                        size: 12
                        color: Qt.rgba(192 / 255, 108 / 255, 240 / 255, 1)
                    }
                }
            }
            // qmllint enable deferred-property-id unqualified
        }
        Item {
            width: parent.width
            height: 13
            Rectangle { anchors.centerIn: parent; width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.08) }
        }
        Item {
            width: parent.width
            height: 4 + 32 + 16

            Text {
                x: 18; y: 4 + (32 - height) / 2
                text: qsTr("自定义"); color: Qt.rgba(1, 1, 1, 0.7); FontScaled.size: 14
            }
            Row {
                anchors { right: parent.right; rightMargin: 18 }
                y: 4
                spacing: 8

                TextField {
                    id: field

                    objectName: "audioSleepCustomField"
                    width: 70
                    height: 32
                    horizontalAlignment: TextInput.AlignHCenter
                    placeholderText: qsTr("分钟")
                    placeholderTextColor: Qt.rgba(1, 1, 1, 0.7)
                    color: "white"
                    FontScaled.size: 14
                    text: root.viewState.sleep.customText
                    onTextEdited: root.viewState.sleep.customText = text
                    onAccepted: root.viewState.sleep.applyCustom()
                    Accessible.name: qsTr("分钟")
                    background: Rectangle { radius: 8; color: Qt.rgba(1, 1, 1, 0.1); border.width: field.activeFocus ? 1 : 0; border.color: Qt.rgba(124 / 255, 92 / 255, 252 / 255, 1) }
                }
                Button {
                    objectName: "audioSleepConfirm"
                    height: 32
                    leftPadding: 14
                    rightPadding: 14
                    text: qsTr("确定")
                    Accessible.name: text
                    onClicked: root.viewState.sleep.applyCustom()
                    contentItem: Text { text: qsTr("确定"); color: "white"; font.weight: Font.DemiBold; FontScaled.size: 13; verticalAlignment: Text.AlignVCenter }
                    background: Rectangle { radius: 8; color: Qt.darker(Colors.audioProgressStart, 1.15); border.width: parent.activeFocus ? 1 : 0; border.color: "white" }
                }
            }
        }
    }
}
