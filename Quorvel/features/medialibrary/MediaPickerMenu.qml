import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The context menu of a picker's row or chip: `entries` ({title, destructive}) in a column; the
// chosen one is `triggered` by its index. Opened at a point of its parent with `openAt`.
Popup {
    id: root

    property var entries: []

    signal triggered(int index)

    function openAt(x, y) {
        root.x = x
        root.y = y
        root.open()
    }

    padding: 0
    topPadding: 6
    bottomPadding: 6
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle { radius: 8; color: Colors.surface; border.width: 1; border.color: Colors.border }
    contentItem: Column { // qmllint disable deferred-property-id
        Repeater {
            model: root.entries
            // qmllint disable unqualified
            delegate: PlainMenuItem {
                id: entry
                required property var modelData
                required property int index
                objectName: "pickerMenuEntry_" + index
                width: Math.max(150, implicitContentWidth + 24)
                leftPadding: 12
                rightPadding: 12
                topPadding: 7
                bottomPadding: 7
                hoverEnabled: true
                focus: index === 0
                Accessible.role: Accessible.MenuItem
                Accessible.name: qsTr(entry.modelData.title)
                background: Rectangle {
                    color: entry.hovered ? Colors.hoverFill : "transparent"
                    border.width: entry.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                }
                contentItem: Text {
                    text: qsTr(entry.modelData.title)
                    color: entry.modelData.destructive ? Colors.dangerText : Colors.textPrimary
                    FontScaled.size: 13
                }
                KeyNavigation.down: entry
                onClicked: {
                    root.close()
                    root.triggered(entry.index)
                }
            }
            // qmllint enable unqualified
        }
    }
}
