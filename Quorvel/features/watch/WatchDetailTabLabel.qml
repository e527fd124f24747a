import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// One tab of a video entry's page: its title and "(count)", the title semibold and primary when
// selected. The title's place is always as wide as its semibold form (measured, not drawn), so
// the tabs do not move when the selection does. The selected tab has a 2-point accent bar 6
// points under it, as wide as the label.
PlainTabButton {
    id: root

    property string title: ""
    property int count: 0
    property bool selected: false

    implicitWidth: row.implicitWidth
    implicitHeight: 28
    Accessible.role: Accessible.PageTab
    Accessible.name: root.title + " " + countText.text
    Accessible.checked: root.selected

    TextMetrics {
        id: semibold
        text: root.title
        font.family: titleText.font.family
        font.pixelSize: titleText.font.pixelSize
        font.weight: Font.DemiBold
    }

    background: Item {
        Rectangle {
            anchors.fill: parent
            color: "transparent"
            radius: 4
            border.width: root.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
        }
        Rectangle {
            visible: root.selected
            x: row.x
            y: row.y + row.height + 6 - 2
            width: row.width
            height: 2
            color: Colors.accent
        }
    }
    contentItem: Item { // qmllint disable deferred-property-id
        Row {
            id: row
            anchors.verticalCenter: parent.verticalCenter
            spacing: 5
            Text {
                id: titleText
                anchors.verticalCenter: parent.verticalCenter
                width: Math.ceil(semibold.advanceWidth)
                text: root.title
                color: root.selected ? Colors.textPrimary : Colors.textSecondaryReadable
                font.weight: root.selected ? Font.DemiBold : Font.Normal
                FontScaled.size: 16
            }
            Text {
                id: countText
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("(%lld)").replace("%lld", root.count)
                color: Colors.textSecondaryReadable
                FontScaled.size: 13
            }
        }
    }
}
