import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `AppearancePicker`: a small drawing of a window for each appearance mode (auto, light, dark)
// with its title below; a click picks the mode, the chosen one carries a blue ring. It shows
// and stores the user default "appearance" (AppearancePreference), so every window follows at
// once; a stored text that is none of the modes selects no cell.
Row {
    id: root

    // The stored raw text of the chosen mode.
    property string selection: AppearancePreference.appearance
    // A cell was clicked: its mode's raw text, which becomes the stored choice.
    signal picked(string raw)

    onPicked: raw => AppearancePreference.appearance = raw
    spacing: 12

    // qmllint disable unqualified
    Repeater {
        model: [{
                "raw": "auto",
                "title": qsTr("自动")
            }, {
                "raw": "light",
                "title": qsTr("浅色")
            }, {
                "raw": "dark",
                "title": qsTr("深色")
            }]

        // A radio button for screen readers and keys; it shows the stored choice and never
        // holds one of its own.
        RadioButton {
            id: cell

            required property var modelData
            readonly property bool selected: root.selection === cell.modelData.raw

            objectName: "appearanceCell_" + cell.modelData.raw
            anchors.verticalCenter: parent.verticalCenter
            focusPolicy: Qt.StrongFocus
            checkable: false
            autoExclusive: false
            checked: cell.selected
            padding: 0
            spacing: 0
            indicator: null
            Accessible.name: cell.modelData.title
            onClicked: root.picked(cell.modelData.raw)

            background: null
            contentItem: Column {
                spacing: 5

                Item {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 62
                    height: 40

                    MiniWindowPreview {
                        objectName: "appearancePreview_" + cell.modelData.raw
                        anchors.fill: parent
                        mode: cell.modelData.raw
                        accent: Colors.accent
                        Accessible.ignored: true
                    }
                    // The ring: a 2-point line centred 2.5 points outside the drawing.
                    Rectangle {
                        objectName: "appearanceRing_" + cell.modelData.raw
                        anchors.fill: parent
                        anchors.margins: -3.5
                        radius: 7
                        color: "transparent"
                        border.width: 2
                        border.color: cell.selected ? Colors.accent : cell.visualFocus ? Colors.accentTint : "transparent"
                        Accessible.ignored: true
                    }
                    // The chosen cell's ring is taken: the keyboard's mark goes round it.
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: -6.5
                        radius: 9
                        visible: cell.selected && cell.visualFocus
                        color: "transparent"
                        border.width: 2
                        border.color: Colors.accentTint
                        Accessible.ignored: true
                    }
                }
                Text {
                    objectName: "appearanceTitle_" + cell.modelData.raw
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: cell.modelData.title
                    color: cell.selected ? Colors.textPrimary : Colors.textSecondaryReadable
                    font.weight: cell.selected ? Font.DemiBold : Font.Normal
                    FontScaled.size: 11
                    Accessible.ignored: true
                }
            }
        }
    }
    // qmllint enable unqualified
}
