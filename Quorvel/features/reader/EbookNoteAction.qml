import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A button of the note viewer's action bar: an icon (an asset or a system symbol) and the
// title on a rounded, outlined rectangle, 40 high.
AbstractButton {
    id: root

    // A key of the string tables.
    required property string title
    property string asset: ""
    property string symbol: ""
    required property color textColor
    required property color fill
    required property color outline

    implicitWidth: label.implicitWidth + 40
    implicitHeight: 40
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: qsTr(root.title)

    background: Rectangle {
        radius: 8
        color: root.fill
        border.width: 1
        border.color: root.outline

        // Outside the button: on the accent-filled one an accent outline would not show.
        FocusFrame {
            anchors.margins: -3
            radius: 11
            shown: root.visualFocus
        }
    }
    // The label is named for the button's implicit size.
    // qmllint disable deferred-property-id
    contentItem: Item {
        Row {
            id: label

            anchors.centerIn: parent
            spacing: 6

            ClientIcon {
                visible: root.asset.length > 0
                anchors.verticalCenter: parent.verticalCenter
                asset: root.asset.length > 0 ? root.asset : "client_note"
                size: 15
                color: root.textColor
            }
            SystemSymbol {
                visible: root.symbol.length > 0
                anchors.verticalCenter: parent.verticalCenter
                name: root.symbol.length > 0 ? root.symbol : "xmark"
                size: AppFontScale.scaledSize(13, AppFontScale.level)
                color: root.textColor
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr(root.title)
                color: Colors.readableText(root.textColor, Colors.scheme)
                FontScaled.size: 14
            }
        }
    }
    // qmllint enable deferred-property-id
}
