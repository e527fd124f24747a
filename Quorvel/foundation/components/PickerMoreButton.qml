import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The pickers' "更多" button (a vertical ellipsis and the word), with the accent dot while the
// picker sorts or filters otherwise than by default. `panel` is the popup it opens below itself:
// a press outside closes it, choosing in it leaves it open.
AbstractButton {
    id: root

    property bool marked: false
    default property alias panelContent: panel.contentData
    property real panelWidth: 320
    readonly property alias panel: panel

    implicitHeight: 34
    leftPadding: 12
    rightPadding: 12
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("更多")
    contentItem: Row {
        spacing: 5
        SystemSymbol { anchors.verticalCenter: parent.verticalCenter; name: "ellipsis"; size: 13; rotation: 90; color: Colors.iconSecondary }
        Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("更多"); color: Colors.iconSecondary; FontScaled.size: 13 }
    }
    background: Rectangle {
        radius: 8
        color: Colors.cardBackground
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
        Rectangle {
            objectName: "pickerMoreDot"
            visible: root.marked
            width: 7
            height: 7
            radius: 3.5
            color: Colors.accent
            x: parent.width - width / 2 - 5
            y: -height / 2 + 5
        }
    }
    onClicked: panel.opened ? panel.close() : panel.open()

    Popup {
        id: panel
        objectName: "pickerPanel"
        x: root.width - width
        y: root.height + 6
        width: root.panelWidth
        padding: 16
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        background: Rectangle { radius: 10; color: Colors.surface; border.width: 1; border.color: Colors.border }
    }
}
