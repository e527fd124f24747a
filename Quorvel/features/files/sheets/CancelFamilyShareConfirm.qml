import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `CancelFamilyShareConfirm`: asks before a folder stops being shared with the family. It is
// shown while `target` (an entry with a `name`) is set; "取消家庭共享" reports `confirmed` with
// the target, then `dismissed`; "取消", Esc and closing report `dismissed` alone. The owner
// clears its target on `dismissed`; clearing it from outside closes the dialog.
Popup {
    id: root

    property var target: null
    readonly property string targetName: root.target ? root.target.name : ""

    signal confirmed(var target)
    signal dismissed()

    anchors.centerIn: parent
    width: 380
    modal: true
    focus: true
    padding: 24
    closePolicy: Popup.CloseOnEscape
    onTargetChanged: root.target ? root.open() : root.close()
    Component.onCompleted: if (root.target) root.open()
    onClosed: if (root.target) root.dismissed()

    component DangerButton: AbstractButton {
        id: danger
        property string title
        implicitWidth: implicitContentWidth + 2 * 18
        implicitHeight: 32
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: danger.title
        background: Rectangle {
            radius: 6
            color: danger.hovered ? Qt.darker(Colors.dangerFill, 1.1) : Colors.dangerFill
            border.width: danger.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
        }
        contentItem: Text {
            text: danger.title
            color: Colors.white
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            FontScaled.size: 13
        }
    }

    background: Rectangle {
        radius: 12
        color: Colors.surface
        border.width: 1
        border.color: Colors.outline
    }
    contentItem: Column {
        spacing: 12

        Text {
            objectName: "cancelShareTitle"
            width: parent.width
            text: root.target ? qsTr("取消家庭共享「%@」？").replace("%@", () => root.targetName) : ""
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            FontScaled.size: 15
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "cancelShareMessage"
            width: parent.width
            visible: root.target !== null
            text: qsTr("取消后，共享成员将无法再查看「%@」。").replace("%@", () => root.targetName)
            color: Colors.textSecondaryReadable
            wrapMode: Text.Wrap
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Row {
            anchors.right: parent.right
            spacing: 10
            visible: root.target !== null

            PCModalButton {
                objectName: "cancelShareCancel"
                title: "取消"
                onClicked: root.dismissed()
            }
            DangerButton {
                objectName: "cancelShareConfirm"
                title: qsTr("取消家庭共享")
                onClicked: {
                    const item = root.target;
                    root.confirmed(item);
                    root.dismissed();
                }
            }
        }
    }
}
