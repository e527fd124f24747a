import QtQuick
import Quorvel

// One filter bar of a browse page: its title over its chips.
Column {
    id: root

    required property string title
    default property alias chips: flow.data

    x: 20
    width: parent ? parent.width - 40 : 0
    topPadding: 10
    bottomPadding: 4
    spacing: 10

    Text {
        text: qsTr(root.title)
        color: Colors.textPrimary
        font.weight: Font.Medium
        FontScaled.size: 13
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    FlowRow {
        id: flow
        width: root.width
        spacing: 10
        rowSpacing: 10
    }
}
