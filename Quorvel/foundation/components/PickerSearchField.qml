import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// The pickers' search box: the magnifier, the field and, while there is text, the clear button
// (which empties the text and puts the caret back in the field, and says so by `cleared`).
Rectangle {
    id: root

    property string text: ""
    property string placeholder: ""
    property alias field: field

    signal edited(string text)
    signal cleared()

    implicitHeight: 34
    radius: 8
    color: Colors.cardBackground
    border.width: field.activeFocus ? 1 : 0
    border.color: Colors.accentMuted

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 8
        SystemSymbol { name: "magnifyingglass"; size: 12; color: Colors.textTertiary }
        TextField {
            id: field
            objectName: "pickerSearchField"
            Layout.fillWidth: true
            placeholderText: root.placeholder
            placeholderTextColor: Colors.textTertiaryReadable
            color: Colors.textPrimary
            text: root.text
            background: null
            leftPadding: 0
            FontScaled.size: 13
            Accessible.name: root.placeholder
            onTextEdited: root.edited(text)
        }
        AbstractButton {
            id: clear
            objectName: "pickerClearSearch"
            visible: root.text.length > 0
            implicitWidth: 16
            implicitHeight: 16
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("清除")
            contentItem: SystemSymbol { name: "xmark.circle.fill"; size: 13; color: Colors.textTertiary }
            background: Rectangle { color: "transparent"; radius: 8; border.width: clear.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
            onClicked: {
                root.edited("")
                root.cleared()
                field.forceActiveFocus()
            }
        }
    }
}
