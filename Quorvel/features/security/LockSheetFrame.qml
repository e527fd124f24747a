import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `LockSheetFrame`: the frame the lock's small sheets share, 360 wide: the title, the
// explanation, the sheet's own fields, the red error line (only while there is one) and the
// button row "取消" (Escape) and the confirming button (Return).
Rectangle {
    id: root

    required property string title
    required property string explanation
    required property string confirmText
    property string error: ""
    property bool confirmEnabled: true
    property bool cancelEnabled: true
    // Shown left of the buttons while set (a check running).
    property string busyText: ""
    default property alias content: fields.data

    signal cancelled()
    signal confirmed()

    implicitWidth: 360
    implicitHeight: column.implicitHeight + 2 * 20
    radius: 12
    color: Colors.surface

    Keys.onEscapePressed: {
        if (root.cancelEnabled)
            root.cancelled()
    }
    Keys.onReturnPressed: {
        if (root.confirmEnabled)
            root.confirmed()
    }
    Keys.onEnterPressed: {
        if (root.confirmEnabled)
            root.confirmed()
    }

    Column {
        id: column
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 14

        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr(root.title)
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 15
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr(root.explanation)
            color: Colors.textSecondaryReadable
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Column {
            id: fields
            width: parent.width
            spacing: 14
        }
        Text {
            objectName: "lockSheetError"
            width: parent.width
            visible: root.error.length > 0
            wrapMode: Text.Wrap
            text: qsTr(root.error)
            color: Colors.dangerText
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Row {
            anchors.right: parent.right
            spacing: 10

            BusyIndicator {
                visible: root.busyText.length > 0
                running: visible
                width: 16
                height: 16
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                visible: root.busyText.length > 0
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr(root.busyText)
                color: Colors.textSecondaryReadable
                FontScaled.size: 12
            }
            Button {
                objectName: "lockSheetCancel"
                text: qsTr("取消")
                enabled: root.cancelEnabled
                Accessible.name: text
                FontScaled.size: 13
                onClicked: root.cancelled()

                FocusFrame { radius: 5 }
            }
            Button {
                id: confirmButton
                objectName: "lockSheetConfirm"
                text: qsTr(root.confirmText)
                enabled: root.confirmEnabled
                Accessible.name: text
                FontScaled.size: 13
                onClicked: root.confirmed()
                palette.button: confirmButton.enabled ? Colors.accentFill : Colors.accentMuted
                palette.buttonText: "white"

                // The style's own ring is drawn in the accent, on the accent.
                FocusFrame { radius: 5 }
            }
        }
    }
}
