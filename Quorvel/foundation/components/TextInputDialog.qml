import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `TextInputDialog`: the card in which the file list asks for one line of text (a new
// folder's name, a new name). `title`, `placeholder` and `confirmTitle` are string-table keys;
// `suffix` is a fixed tail shown after the text as it is (none when empty); `hasAdvanced`
// shows the "高级模式" link, which asks `advancedRequested`. `problem` (a text in the interface
// language) says under the field why the name confirmed last was not taken.
//
// As a sheet (SheetHost::ask<QString>) it answers the edited text when confirmed (by the
// button or Return, only while the text holds more than blanks) and is cancelled by "取消".
// The caller combines the answer with the suffix when it wants.
Rectangle {
    id: root

    property string title: ""
    property string placeholder: ""
    property string confirmTitle: "确定"
    property string text: ""
    property string suffix: ""
    property bool hasAdvanced: false
    property string problem: ""
    property NativeLineTextFieldFocusProxy focusProxy: NativeLineTextFieldFocusProxy {}

    readonly property bool canConfirm: FilesControls.hasContent(root.text)

    signal answered(var answer)
    signal cancelled()
    signal advancedRequested()

    function submit() {
        if (root.canConfirm)
            root.answered(root.text);
    }
    function clearText() {
        root.text = "";
        root.focusProxy.focusField();
    }

    onTextChanged: if (field.text !== root.text) field.text = root.text
    Component.onCompleted: field.text = root.text

    implicitWidth: 480
    implicitHeight: column.implicitHeight + 2 * 24
    color: Colors.surface

    Column {
        id: column
        x: 24
        y: 24
        width: parent.width - 2 * 24
        spacing: 16

        Row {
            width: parent.width
            spacing: 8

            Text {
                id: titleText
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - (advanced.visible ? advanced.width + 8 + 12 : 12)
                text: qsTr(root.title)
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                FontScaled.size: 15
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item {
                width: 12 - parent.spacing
                height: 1
                visible: advanced.visible
            }
            AbstractButton {
                id: advanced
                objectName: "advancedLink"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.hasAdvanced
                hoverEnabled: true
                padding: 0
                opacity: hovered ? 0.75 : 1
                Accessible.role: Accessible.Link
                Accessible.name: qsTr("高级模式")
                onClicked: root.advancedRequested()

                contentItem: Row {
                    spacing: 2

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("高级模式")
                        color: Colors.accentText
                        FontScaled.size: 12
                    }
                    SystemSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron.right"
                        size: AppFontScale.scaledSize(10, AppFontScale.level)
                        color: Colors.accent
                    }
                }
                background: FocusFrame {}
            }
        }

        Rectangle {
            objectName: "inputBox"
            width: parent.width
            height: Math.max(36, inputRow.implicitHeight + 2 * 9)
            radius: 8
            color: Colors.cardBackground
            border.width: 1
            border.color: root.problem.length > 0 ? Colors.red : Colors.border

            Row {
                id: inputRow
                x: 12
                y: 9
                width: parent.width - 2 * 12
                spacing: 8

                NativeLineTextField {
                    id: field
                    objectName: "dialogField"
                    width: parent.width - (clear.visible ? clear.width + 8 : 0) - (tail.visible ? tail.width + 8 : 0)
                    onTextChanged: if (root.text !== field.text) root.text = field.text
                    placeholder: root.placeholder
                    proxy: root.focusProxy
                    autoGrows: true
                    onSubmitted: root.submit()
                }
                AbstractButton {
                    id: clear
                    objectName: "clearButton"
                    visible: root.text.length > 0
                    width: AppFontScale.scaledSize(14, AppFontScale.level)
                    height: field.defaultLineHeight
                    padding: 0
                    hoverEnabled: true
                    focusPolicy: Qt.NoFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("清空")
                    onClicked: root.clearText()

                    contentItem: Item {
                        SystemSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "xmark.circle.fill"
                            size: AppFontScale.scaledSize(14, AppFontScale.level)
                            color: clear.hovered ? Colors.textSecondary : Colors.textTertiary
                        }
                    }
                    background: FocusFrame {}
                    AppHelp {
                        text: qsTr("清空")
                    }
                }
                Text {
                    id: tail
                    objectName: "suffixText"
                    visible: root.suffix.length > 0
                    height: field.defaultLineHeight
                    verticalAlignment: Text.AlignVCenter
                    text: root.suffix
                    color: Colors.textTertiaryReadable
                    maximumLineCount: 1
                    FontScaled.size: 13
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }

        Text {
            objectName: "problemText"
            width: parent.width
            visible: root.problem.length > 0
            text: root.problem
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Colors.dangerText
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Row {
            width: parent.width
            spacing: 12

            AbstractButton {
                id: cancel
                objectName: "cancelButton"
                width: (parent.width - parent.spacing) / 2
                implicitHeight: Math.max(36, implicitContentHeight)
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("取消")
                onClicked: root.cancelled()

                background: Rectangle {
                    radius: 8
                    color: Colors.cardBackground
                    border.width: cancel.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                }
                contentItem: Text {
                    text: qsTr("取消")
                    color: Colors.textPrimary
                    font.weight: Font.Medium
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    FontScaled.size: 13
                }
            }
            AbstractButton {
                id: confirm
                objectName: "confirmButton"
                width: (parent.width - parent.spacing) / 2
                implicitHeight: Math.max(36, implicitContentHeight)
                enabled: root.canConfirm
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: qsTr(root.confirmTitle)
                onClicked: root.submit()

                background: Rectangle {
                    radius: 8
                    color: root.canConfirm ? Colors.accentFill : Colors.accentMuted
                    border.width: confirm.visualFocus ? 2 : 0
                    border.color: Colors.textPrimary
                }
                contentItem: Text {
                    text: qsTr(root.confirmTitle)
                    color: Colors.white
                    font.weight: Font.Medium
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    FontScaled.size: 13
                }
            }
        }
    }
}
