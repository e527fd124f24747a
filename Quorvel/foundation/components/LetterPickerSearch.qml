import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `LetterPickerSearch`: the search row of the letter-indexed picker sheets: the magnifier, the
// field (13) and, while anything is typed (blanks too), its clear button; 36 high on the chip
// fill, 12 above and below, 20 at the sides.
Item {
    id: root

    required property string query
    required property string placeholder
    property string fieldName: ""
    property string clearName: ""
    readonly property alias field: searchField

    signal edited(string text)
    signal submitted()

    implicitHeight: 12 + 36 + 12

    Rectangle {
        x: 20
        y: 12
        width: parent.width - 40
        height: 36
        radius: 10
        color: Colors.cardBackground

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            spacing: 8

            SystemSymbol {
                name: "magnifyingglass"
                size: AppFontScale.scaledSize(13, AppFontScale.level)
                color: Colors.textTertiary
            }
            TextField {
                id: searchField

                objectName: root.fieldName
                Layout.fillWidth: true
                padding: 0
                text: root.query
                placeholderText: root.placeholder
                placeholderTextColor: Colors.textTertiaryReadable
                color: Colors.textPrimary
                background: Item {}
                FontScaled.size: 13
                Accessible.name: root.placeholder
                onTextEdited: root.edited(text)
                onAccepted: root.submitted()
            }
            AbstractButton {
                objectName: root.clearName
                visible: root.query.length > 0
                implicitWidth: AppFontScale.scaledSize(13, AppFontScale.level)
                implicitHeight: implicitWidth
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("清除")
                onClicked: root.edited("")

                background: Item {}
                contentItem: SystemSymbol {
                    name: "xmark.circle.fill"
                    size: AppFontScale.scaledSize(13, AppFontScale.level)
                    color: Colors.textTertiary
                }
            }
        }
    }
}
