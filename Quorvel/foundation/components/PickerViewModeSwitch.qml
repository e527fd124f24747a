import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The pickers' list/grid switch: two 44 × 26 segments in one outlined capsule.
Rectangle {
    id: root

    property bool grid: false
    signal chosen(bool grid)

    width: segments.width
    height: 26
    radius: 7
    color: "transparent"
    border.width: 1
    border.color: Colors.border
    clip: true

    Row {
        id: segments
        Repeater {
            model: [{symbol: "list.bullet", grid: false, name: "列表"}, {symbol: "square.grid.2x2", grid: true, name: "网格"}]
            // qmllint disable unqualified
            delegate: Row {
                id: segment
                required property var modelData
                required property int index
                Rectangle { visible: segment.index > 0; width: 1; height: 26; color: Colors.divider }
                AbstractButton {
                    id: button
                    objectName: segment.modelData.grid ? "pickerGridMode" : "pickerListMode"
                    readonly property bool active: root.grid === segment.modelData.grid
                    implicitWidth: 44
                    implicitHeight: 26
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr(segment.modelData.name)
                    Accessible.checkable: true
                    Accessible.checked: button.active
                    background: Rectangle {
                        color: button.active ? Colors.accent : Colors.surface
                        border.width: button.visualFocus ? 2 : 0
                        border.color: Colors.accentMuted
                    }
                    contentItem: Item {
                        SystemSymbol {
                            anchors.centerIn: parent
                            name: segment.modelData.symbol
                            size: 12
                            color: button.active ? Colors.white : Colors.iconSecondary
                        }
                    }
                    onClicked: root.chosen(segment.modelData.grid)
                }
            }
            // qmllint enable unqualified
        }
    }
}
