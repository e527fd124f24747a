import QtQuick
import Quorvel

// `LetterPickerTabs`: the row of tab titles of a picker sheet (20 apart, 10 above and below, 20 at
// the sides); the current one is marked, a click chooses another.
Row {
    id: root

    required property var tabs
    required property string current
    // Each tab's objectName is this followed by its title.
    property string namePrefix: ""

    signal chosen(string tab)

    leftPadding: 20
    rightPadding: 20
    topPadding: 10
    bottomPadding: 10
    spacing: 20

    // qmllint disable unqualified
    Repeater {
        model: root.tabs

        CountryTabButton {
            required property string modelData

            objectName: root.namePrefix + modelData
            title: modelData
            selected: root.current === modelData
            onClicked: root.chosen(modelData)
        }
    }
    // qmllint enable unqualified
}
