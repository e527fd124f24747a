import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// The search box of the person and type pickers: the magnifier and a plain field in an outline,
// no clear button. Every keystroke is `edited` at once; Return does nothing unless `passesReturn`
// hands it on to the picker (whose Return confirms).
Rectangle {
    id: root

    required property string text
    required property string placeholder
    property bool passesReturn: false
    property alias field: field

    signal edited(string text)

    Layout.fillWidth: true
    Layout.leftMargin: 20
    Layout.rightMargin: 20
    Layout.topMargin: 14
    Layout.bottomMargin: 8
    implicitHeight: 40
    radius: 10
    color: "transparent"
    border.width: 1
    border.color: field.activeFocus ? Colors.accentMuted : Colors.border

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 8
        SystemSymbol { name: "magnifyingglass"; size: 14; color: Colors.textTertiary }
        TextField {
            id: field
            objectName: "pickerSearchField"
            Layout.fillWidth: true
            placeholderText: qsTr(root.placeholder)
            placeholderTextColor: Colors.textTertiaryReadable
            color: Colors.textPrimary
            text: root.text
            background: null
            leftPadding: 0
            FontScaled.size: 14
            Accessible.name: qsTr(root.placeholder)
            onTextEdited: root.edited(text)
            Keys.onReturnPressed: (event) => event.accepted = !root.passesReturn
            Keys.onEnterPressed: (event) => event.accepted = !root.passesReturn
        }
    }
}
