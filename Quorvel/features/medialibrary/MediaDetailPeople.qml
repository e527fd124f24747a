import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// An entry's people on its detail page: their chips in rows, cut at three rows of chips (three
// measured chip heights and two gaps of 10; 122 before a chip is there) until expanded, with a
// toggle while they need more. The Listen page puts the toggle under the chips; the Watch page
// heads them with "相关人员" and the toggle with its chevron. The height follows in 0.15 s.
ColumnLayout {
    id: root

    // [{name, role}]
    property var people: []
    property bool expanded: false
    // A heading over the chips, with the toggle beside it; empty: the toggle under the chips.
    property string heading: ""
    property string moreText: qsTr("展开")
    property string lessText: qsTr("收起")
    // The chips' look: Listen's tinted with the role beside, Watch's grey with "（role）".
    property real chipRadius: 6
    property color chipFill: Colors.hoverFill
    property bool roleInParentheses: false
    property real roleSize: 11
    property color roleColor: Colors.textTertiary
    property real nameRoleSpacing: 6
    // The names tests find the chips' flow and the toggle by.
    property string flowName: ""
    property string toggleName: ""

    readonly property real rowHeight: repeater.count > 0 && repeater.itemAt(0) ? repeater.itemAt(0).height : 0
    readonly property real collapsedHeight: rowHeight > 0 ? rowHeight * 3 + 20 : 122
    readonly property bool overflows: flow.implicitHeight > collapsedHeight + 1

    signal toggled()

    spacing: 6

    // qmllint disable unqualified
    component Toggle: AbstractButton {
        id: toggle
        objectName: root.toggleName
        visible: root.overflows
        Accessible.role: Accessible.Button
        Accessible.name: root.expanded ? root.lessText : root.moreText
        onClicked: root.toggled()
        background: FocusFrame { anchors.margins: -2 }
        contentItem: Row {
            spacing: 2
            Text { anchors.verticalCenter: parent.verticalCenter; text: toggle.Accessible.name; color: Colors.accentText; FontScaled.size: 12 }
            SystemSymbol {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.heading.length > 0
                // The up chevron is the down one turned over.
                name: "chevron.down"
                rotation: root.expanded ? 180 : 0
                size: AppFontScale.scaledSize(9, AppFontScale.level)
                color: Colors.accent
            }
        }
    }
    // qmllint enable unqualified

    RowLayout {
        Layout.fillWidth: true
        Layout.bottomMargin: 4
        visible: root.heading.length > 0
        Text {
            text: root.heading
            color: Colors.textPrimary
            font.weight: Font.Medium
            FontScaled.size: 14
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Item { Layout.fillWidth: true }
        Loader { active: root.heading.length > 0; sourceComponent: Toggle {} }
    }
    Item {
        Layout.fillWidth: true
        implicitHeight: root.expanded || !root.overflows ? flow.implicitHeight : root.collapsedHeight
        clip: true
        Behavior on implicitHeight { NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }
        Flow {
            id: flow
            objectName: root.flowName
            width: parent.width
            spacing: 10
            Repeater {
                id: repeater
                model: root.people
                // qmllint disable unqualified
                delegate: Rectangle {
                    required property var modelData
                    // A chip below the cut is not shown (nor told to screen readers) until the
                    // people are expanded; it keeps its place in the flow, which measures the cut.
                    readonly property bool belowCut: !root.expanded && root.overflows && y + height > root.collapsedHeight + 1
                    width: personRow.implicitWidth + 28
                    height: personRow.implicitHeight + 16
                    radius: root.chipRadius
                    color: root.chipFill
                    opacity: belowCut ? 0 : 1
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData.name
                    Accessible.ignored: belowCut
                    Row {
                        id: personRow
                        anchors.centerIn: parent
                        spacing: root.nameRoleSpacing
                        Text { text: modelData.name; textFormat: Text.PlainText; color: Colors.textPrimary; FontScaled.size: 13 }
                        Text {
                            anchors.verticalCenter: root.roleInParentheses ? parent.verticalCenter : undefined
                            visible: modelData.role.length > 0
                            text: root.roleInParentheses ? "（" + modelData.role + "）" : modelData.role
                            textFormat: Text.PlainText
                            color: Colors.readableText(root.roleColor, Colors.scheme)
                            FontScaled.size: root.roleSize
                        }
                    }
                }
                // qmllint enable unqualified
            }
        }
    }
    Loader { active: root.heading.length === 0; visible: active && root.overflows; sourceComponent: Toggle {} }
}
