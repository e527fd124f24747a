import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The pages of a detail page's file list: one chip per page of 50, labelled by the files it
// holds ("001–050"), the shown page filled with the accent. A chip asks for its page.
Flow {
    id: root

    // The chips' labels, one per page; none while the files fit on one page.
    property var labels: []
    property int current: 0

    signal chosen(int page)

    spacing: 8
    visible: root.labels.length > 0

    Repeater {
        model: root.labels
        // qmllint disable unqualified
        delegate: AbstractButton {
            id: chip
            required property string modelData
            required property int index
            readonly property bool current: index === root.current
            leftPadding: 12
            rightPadding: 12
            topPadding: 6
            bottomPadding: 6
            Accessible.role: Accessible.Button
            Accessible.name: modelData
            Accessible.checked: chip.current
            onClicked: root.chosen(index)
            background: Rectangle {
                radius: 6
                color: chip.current ? Colors.accentFill : Qt.rgba(0.5, 0.5, 0.5, 0.12)
                border.width: chip.visualFocus ? 2 : 0
                border.color: Colors.accentMuted
            }
            contentItem: Text {
                text: chip.modelData
                color: chip.current ? Colors.white : Colors.textPrimary
                font.weight: chip.current ? Font.Medium : Font.Normal
                FontScaled.size: 12
            }
        }
        // qmllint enable unqualified
    }
}
