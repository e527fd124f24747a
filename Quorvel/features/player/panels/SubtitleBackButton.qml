import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The chevron at the top of a page of the subtitle panel that leads back to the selection.
AbstractButton {
    id: back
    implicitWidth: 24; implicitHeight: 24
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("返回")
    background: Rectangle { color: "transparent"; radius: 4; border.width: back.visualFocus ? 1 : 0; border.color: Colors.white }
    contentItem: Item {
        SystemSymbol { anchors.centerIn: parent; name: "chevron.left"; size: AppFontScale.scaledSize(15, AppFontScale.level); color: Qt.rgba(1, 1, 1, 0.85) }
    }
}
