import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ShutdownCountdownView`: "传输已全部完成，即将关机", the seconds left, the tasks that will not go
// on (when there are any), and "取消" (Escape) beside "立即关机".
FocusScope {
    id: root

    // Null once the panel has closed (the view may outlive it for a moment).
    required property ShutdownCountdownModel model
    readonly property int remaining: root.model ? root.model.remaining : 0
    readonly property int leftoverCount: root.model ? root.model.leftoverCount : 0

    implicitWidth: 380
    implicitHeight: column.implicitHeight + 8 + 20
    focus: true
    Keys.onEscapePressed: if (root.model) root.model.cancel()

    Rectangle {
        anchors.fill: parent
        color: Colors.windowBackground
        radius: 10
        border.width: 1
        border.color: Colors.border
    }
    // The panel moves by its background (the window manager drags it).
    MouseArea {
        objectName: "countdownBackground"
        anchors.fill: parent
        onPressed: if (root.Window.window) root.Window.window.startSystemMove()
    }

    Column {
        id: column
        x: 20
        y: 8
        width: root.width - 40
        spacing: 12

        Text {
            objectName: "countdownTitle"
            width: column.width
            text: qsTr("传输已全部完成，即将关机")
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 15
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "countdownSeconds"
            width: column.width
            text: qsTr("将在 %lld 秒后自动关机").replace("%lld", root.remaining)
            color: Colors.textSecondaryReadable
            FontScaled.size: 13
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "countdownLeftover"
            visible: root.leftoverCount >= 1
            width: column.width
            text: qsTr("另有 %lld 个任务失败或已暂停，不会继续传输。").replace("%lld", root.leftoverCount)
            color: Colors.textTertiaryReadable
            FontScaled.size: 12
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Item {
            width: 1
            height: 4
        }
        Row {
            spacing: 10
            CountdownButton {
                objectName: "countdownCancel"
                width: (column.width - 10) / 2
                title: "取消"
                onClicked: if (root.model) root.model.cancel()
            }
            CountdownButton {
                objectName: "countdownShutDown"
                width: (column.width - 10) / 2
                title: "立即关机"
                primary: true
                onClicked: if (root.model) root.model.shutDown()
            }
        }
    }

    component CountdownButton: AbstractButton {
        id: button
        required property string title
        property bool primary: false
        height: 36
        hoverEnabled: true
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: qsTr(button.title)
        Keys.onReturnPressed: button.clicked()
        Keys.onSpacePressed: button.clicked()
        background: Rectangle {
            radius: 8
            color: button.primary ? (button.hovered ? Colors.accentFillHover : Colors.accentFill)
                                  : (button.hovered ? Colors.border : Colors.hoverFill) // the control fill
            border.width: button.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
        }
        contentItem: Text {
            text: qsTr(button.title)
            color: button.primary ? Colors.white : Colors.textSecondaryReadable
            font.weight: button.primary ? Font.Medium : Font.Normal
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            FontScaled.size: 14
        }
    }
}
