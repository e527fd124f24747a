import QtQuick
import Quorvel

// `PCCheckbox`: the 15-point selection square of a row. It shows `checked` and reports
// `clicked` (by pointer, Space or a screen reader); the owner flips `checked`.
Item {
    id: root

    property bool checked: false
    property string accessibleName: qsTr("选择")
    readonly property bool hovered: hover.hovered

    signal clicked()

    implicitWidth: 15
    implicitHeight: 15
    activeFocusOnTab: true

    Accessible.role: Accessible.CheckBox
    Accessible.name: root.accessibleName
    Accessible.checkable: true
    Accessible.checked: root.checked
    Accessible.onPressAction: root.clicked()
    Accessible.onToggleAction: root.clicked()
    Keys.onSpacePressed: root.clicked()

    HoverHandler {
        id: hover
    }
    TapHandler {
        onTapped: root.clicked()
    }
    Rectangle {
        anchors.fill: parent
        radius: 4
        color: root.checked ? Colors.accent : Colors.windowBackground
        border.width: 1.5
        border.color: root.checked || root.hovered || root.activeFocus ? Colors.accent : Colors.borderStrong
    }
    // Outside the square: a ticked square is the accent already.
    FocusFrame {
        anchors.margins: -3
        radius: 6
    }
    SystemSymbol {
        anchors.centerIn: parent
        visible: root.checked
        name: "checkmark"
        size: AppFontScale.scaledSize(9, AppFontScale.level)
        color: Colors.white
    }
}
