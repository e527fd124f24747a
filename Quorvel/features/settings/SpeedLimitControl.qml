import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `SpeedLimitControl`: "不限制", or "上限" with the cap in MB/s (a 52 pt number field, disabled
// while unlimited). The owner stores what is asked for; the field shows the cap it publishes.
Row {
    id: root

    property bool limited: false
    property int cap: 10
    property string name: ""

    signal limitedAsked(bool limited)
    signal capTyped(int cap)

    spacing: 14

    SettingsRadio {
        objectName: root.objectName + "Unlimited"
        anchors.verticalCenter: parent.verticalCenter
        title: "不限制"
        selected: !root.limited
        onClicked: root.limitedAsked(false)
    }
    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        SettingsRadio {
            objectName: root.objectName + "Limited"
            anchors.verticalCenter: parent.verticalCenter
            title: "上限"
            selected: root.limited
            onClicked: root.limitedAsked(true)
        }
        TextField {
            id: field
            objectName: root.objectName + "Cap"
            anchors.verticalCenter: parent.verticalCenter
            width: 52
            height: 24
            enabled: root.limited
            text: String(root.cap)
            horizontalAlignment: TextInput.AlignRight
            rightPadding: 6
            leftPadding: 6
            topPadding: 0
            bottomPadding: 0
            validator: IntValidator { bottom: 0; top: 99999 }
            color: Colors.textPrimary
            opacity: root.enabled && root.limited ? 1 : 0.5
            FontScaled.size: 13
            Accessible.name: root.name
            background: Rectangle {
                radius: 4
                color: Colors.surface
                border.width: field.activeFocus ? 2 : 1
                border.color: field.activeFocus ? Colors.accentMuted : Colors.border
            }
            // A typed cap is taken when editing ends; the owner clamps it and the field shows
            // what was stored.
            onEditingFinished: {
                if (field.text.length > 0)
                    root.capTyped(parseInt(field.text))
                field.text = Qt.binding(() => String(root.cap))
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "MB/s"
            color: Colors.textSecondaryReadable
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
