import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `CountryEntryRow`: the calling-code button at the start of a phone-number field: the region's
// name and code ("中国大陆 +86", 14 pt, never wrapped; accent blue under the pointer), a small
// down arrow and a separator 1 × 16 after 6 points. It shows the view model's country and opens
// the country picker.
AbstractButton {
    id: root

    required property LoginViewModel model

    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.Button
    Accessible.name: root.model.countries.smsCountryText

    onClicked: root.model.countries.openCountryPicker()

    contentItem: Row {
        spacing: 4

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.model.countries.smsCountryText
            color: root.hovered ? Colors.accentText : Colors.textPrimary
            font.underline: root.visualFocus
            wrapMode: Text.NoWrap
            FontScaled.size: 14
        }
        ClientIcon {
            anchors.verticalCenter: parent.verticalCenter
            asset: "client_arrow_down"
            size: 12
            color: Colors.textTertiary
        }
        Item {
            width: 6 + 1
            height: 16
            anchors.verticalCenter: parent.verticalCenter

            Rectangle {
                x: 6
                width: 1
                height: 16
                color: Colors.border
            }
        }
    }
    background: Item {}
}
