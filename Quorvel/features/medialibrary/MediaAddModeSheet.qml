import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// A library's choice sheet: after files were picked, whether they become one detail page or one
// each, and "确定", which adds them (with a spinner until the shelves have reloaded). The
// screen closes it: it answers once the screen's choice sheet is no longer shown. While the
// call runs, the close, cancel and confirm buttons take no clicks (nor Esc). The sheet may
// outlive its screen while it closes (the screen's page can go first): it then reads nothing
// of it.
Rectangle {
    id: root

    required property MediaShelfScreen screen
    // "listen" or "watch": the names of the parts.
    required property string library
    // What adding does, in the library's words.
    required property string intro

    signal answered(var answer)
    signal cancelled()

    objectName: root.library + "AddModeSheet"
    implicitWidth: 480
    implicitHeight: column.implicitHeight
    radius: 12
    color: Colors.surface

    Connections {
        target: root.screen
        function onAddFlowChanged() {
            if (root.screen && !root.screen.showCreateMode)
                root.answered(true)
        }
    }

    // qmllint disable unqualified
    component Choice: PlainRadioRow {
        id: choice
        required property string title
        required property bool oneByOne
        readonly property bool chosen: root.screen !== null && root.screen.createOneByOne === choice.oneByOne
        Layout.fillWidth: true
        padding: 18
        Accessible.role: Accessible.RadioButton
        Accessible.name: choice.title
        Accessible.checkable: true
        checked: choice.chosen
        Accessible.checked: choice.chosen
        onClicked: root.screen.createOneByOne = choice.oneByOne
        background: Rectangle {
            radius: 12
            color: choice.chosen ? Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.08) : Colors.surface
            border.width: choice.chosen ? 1.5 : (choice.visualFocus ? 2 : 1)
            border.color: choice.chosen || choice.visualFocus ? Colors.accent : Colors.outline
        }
        contentItem: RowLayout {
            Text {
                Layout.fillWidth: true
                text: choice.title
                wrapMode: Text.Wrap
                color: choice.chosen ? Colors.accentText : Colors.textPrimary
                font.weight: choice.chosen ? Font.DemiBold : Font.Normal
                FontScaled.size: 15
            }
            SystemSymbol {
                name: choice.chosen ? "checkmark.circle.fill" : "circle"
                size: AppFontScale.scaledSize(20, AppFontScale.level)
                color: choice.chosen ? Colors.accent : Colors.borderStrong
            }
        }
    }
    // qmllint enable unqualified

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.topMargin: 22
            Layout.bottomMargin: 20
            implicitHeight: heading.implicitHeight
            Text {
                id: heading
                anchors.centerIn: parent
                text: qsTr("创建")
                color: Colors.textPrimary
                font.weight: Font.Bold
                FontScaled.size: 17
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            AbstractButton {
                id: close
                objectName: root.library + "AddModeClose"
                anchors.right: parent.right
                anchors.rightMargin: 24
                anchors.verticalCenter: parent.verticalCenter
                enabled: root.screen !== null && !root.screen.addingFiles
                implicitWidth: 24
                implicitHeight: 24
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("关闭")
                onClicked: root.screen.cancelCreateMode()
                background: Rectangle { color: "transparent"; radius: 4; border.width: close.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
                contentItem: Item { SystemSymbol { anchors.centerIn: parent; name: "xmark"; size: AppFontScale.scaledSize(14, AppFontScale.level); color: Colors.textTertiary } }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            spacing: 14
            Choice { objectName: root.library + "AddTogether"; title: qsTr("为所选文件创建为一个详情页"); oneByOne: false }
            Choice { objectName: root.library + "AddOneByOne"; title: qsTr("为每个文件创建单独的详情页"); oneByOne: true }
        }
        Text {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 20
            wrapMode: Text.Wrap
            text: root.intro
            color: Colors.textTertiaryReadable
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 24
            Layout.topMargin: 22
            Layout.bottomMargin: 22
            spacing: 14
            AbstractButton {
                id: cancel
                objectName: root.library + "AddModeCancel"
                Layout.fillWidth: true
                // Equal halves whatever their labels.
                Layout.preferredWidth: 100
                implicitHeight: 46
                enabled: root.screen !== null && !root.screen.addingFiles
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("取消")
                onClicked: root.screen.cancelCreateMode()
                background: Rectangle { radius: 23; color: Colors.hoverFill; border.width: cancel.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
                contentItem: Text { text: qsTr("取消"); horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter; color: Colors.textPrimary; font.weight: Font.Medium; FontScaled.size: 15 }
            }
            AbstractButton {
                id: confirm
                objectName: root.library + "AddModeConfirm"
                Layout.fillWidth: true
                // Equal halves whatever their labels.
                Layout.preferredWidth: 100
                implicitHeight: 46
                enabled: root.screen !== null && !root.screen.addingFiles
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("确定")
                onClicked: root.screen.confirmAddFiles()
                background: Rectangle { radius: 23; color: Colors.accent; border.width: confirm.visualFocus ? 2 : 0; border.color: Colors.white }
                contentItem: Item {
                    Row {
                        anchors.centerIn: parent
                        spacing: 6
                        BusyIndicator {
                            objectName: root.library + "AddModeSpinner"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: root.screen !== null && root.screen.addingFiles
                            running: visible
                            width: visible ? 18 : 0
                            height: 18
                        }
                        Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("确定"); color: Colors.white; font.weight: Font.DemiBold; FontScaled.size: 15 }
                    }
                }
            }
        }
    }
}
