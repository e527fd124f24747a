import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The leading view of the phone-number fields: a phone in tertiary grey and the region's entry
// ("中国大陆 +86"), which opens the country picker. The entry is a plain button until the login
// form controls' `CountryEntryRow` is joined in.
Row {
    id: root

    required property LoginViewModel model

    spacing: 10

    Item {
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: phone.height

        SystemSymbol {
            id: phone

            anchors.centerIn: parent
            name: "iphone"
            size: AppFontScale.scaledSize(15, AppFontScale.level)
            color: Colors.textTertiary
        }
    }
    AbstractButton {
        id: entry

        objectName: "countryEntry"
        anchors.verticalCenter: parent.verticalCenter
        hoverEnabled: true
        implicitWidth: implicitContentWidth
        implicitHeight: implicitContentHeight
        Accessible.role: Accessible.Button
        Accessible.name: root.model.countries.smsCountryText
        onClicked: root.model.countries.openCountryPicker()

        background: Item {}
        contentItem: Row {
            spacing: 4

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.countries.smsCountryText
                color: entry.hovered || entry.visualFocus ? Colors.accentText : Colors.textPrimary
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
    }
}
