import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `SuffixFilterDialog`, shown as a sheet (SuffixFilterDialogModel::ask): the field starts with
// the suffix filter in force and has the focus; "确定" and Return confirm, "取消", the close
// button and Esc cancel.
Rectangle {
    id: root

    required property SuffixFilterDialogModel model

    signal answered(var answer)
    signal cancelled()

    implicitWidth: 400
    implicitHeight: column.implicitHeight
    radius: 10
    color: Colors.surface

    Component.onCompleted: field.forceActiveFocus()

    Connections {
        target: root.model

        function onConfirmed(suffix) { root.answered(suffix) }
        function onCancelled() { root.cancelled() }
    }

    Column {
        id: column

        width: parent.width

        Item {
            width: parent.width
            height: 16 + Math.max(title.implicitHeight, 26)

            Text {
                id: title

                x: 20
                y: 16 + (26 - height) / 2
                text: qsTr("按后缀名筛选")
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 15
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            AbstractButton {
                objectName: "closeButton"
                x: parent.width - 20 - width
                y: 16
                width: 26
                height: 26
                            Accessible.role: Accessible.Button
                Accessible.name: qsTr("关闭")
                onClicked: root.model.cancel()

                background: Item {}
                contentItem: Item {
                    SystemSymbol {
                        anchors.centerIn: parent
                        name: "xmark"
                        size: AppFontScale.scaledSize(12, AppFontScale.level)
                        color: Colors.textSecondary
                    }
                }
            }
        }

        Item {
            width: parent.width
            height: 18 + 36 + 18

            TextField {
                id: field

                objectName: "suffixField"
                x: 20
                y: 18
                width: parent.width - 2 * 20
                height: 36
                leftPadding: 12
                rightPadding: 12
                text: root.model.initial
                placeholderText: qsTr("输入文件后缀名（支持大小写）")
                placeholderTextColor: Colors.textTertiaryReadable
                color: Colors.textPrimary
                selectionColor: Colors.accentMuted
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                FontScaled.size: 13
                Accessible.name: qsTr("按后缀名筛选")
                onAccepted: root.model.confirm(field.text)

                background: Rectangle {
                    radius: 6
                    color: Colors.surface
                    border.width: 1
                    border.color: field.activeFocus ? Colors.accent : Colors.border

                    // The soft focus ring.
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: -1.5
                        radius: 7.5
                        color: "transparent"
                        border.width: 3
                        border.color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, field.activeFocus ? 0.12 : 0)
                    }
                }
            }
        }

        Item {
            width: parent.width
            height: footer.height + 18

            Row {
                id: footer

                x: parent.width - 20 - width
                spacing: 10

                PCModalButton {
                    objectName: "cancelButton"
                    title: "取消"
                    onClicked: root.model.cancel()
                }
                PCModalButton {
                    objectName: "confirmButton"
                    title: "确定"
                    primary: true
                    onClicked: root.model.confirm(field.text)
                }
            }
        }
    }
}
