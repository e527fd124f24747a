import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `UpsellSheet`, shown as a sheet by the cloud download screen while its model holds a
// membership prompt: the crown, the title, the description, the optional secondary button and
// the primary one, then "取消". Texts come looked up. Answers "primary" or "secondary"; "取消"
// and Esc cancel.
Rectangle {
    id: root

    required property string title
    required property string desc
    required property string primaryText
    // Empty: no secondary button.
    required property string secondaryText

    signal answered(var answer)
    signal cancelled()

    implicitWidth: 380
    implicitHeight: column.implicitHeight
    radius: 10
    color: Colors.surface

    Component.onCompleted: primary.forceActiveFocus()

    Column {
        id: column
        x: 28
        width: parent.width - 56
        topPadding: 28
        bottomPadding: 28
        spacing: 14

        SystemSymbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "crown.fill"
            size: AppFontScale.scaledSize(30, AppFontScale.level)
            color: Colors.orange
        }
        Text {
            objectName: "upsellTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr(root.title)
            textFormat: Text.PlainText
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 15
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "upsellDesc"
            visible: root.desc.length > 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr(root.desc)
            textFormat: Text.PlainText
            color: Colors.textSecondaryReadable
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            PCModalButton {
                objectName: "upsellSecondary"
                visible: root.secondaryText.length > 0
                title: root.secondaryText
                onClicked: root.answered("secondary")
            }
            PCModalButton {
                id: primary
                objectName: "upsellPrimary"
                title: root.primaryText
                primary: true
                onClicked: root.answered("primary")
                Keys.onReturnPressed: root.answered("primary")
            }
        }
        AbstractButton {
            id: cancel
            objectName: "upsellCancel"
            anchors.horizontalCenter: parent.horizontalCenter
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("取消")
            onClicked: root.cancelled()
            background: Rectangle {
                radius: 4
                color: "transparent"
                border.width: cancel.visualFocus ? 2 : 0
                border.color: Colors.accentMuted
            }
            contentItem: Text {
                text: qsTr("取消")
                color: Colors.textTertiaryReadable
                FontScaled.size: 12
            }
        }
    }
}
