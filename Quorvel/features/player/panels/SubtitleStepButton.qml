import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A button of the sync page that moves the subtitles earlier or later.
AbstractButton {
    id: step
    required property string title
    required property bool earlier
    width: 112
    topPadding: 14; bottomPadding: 14
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: step.title
    autoRepeat: true
    autoRepeatDelay: 400
    autoRepeatInterval: 150
    background: Rectangle { radius: height / 2; color: Qt.rgba(1, 1, 1, 0.1); border.width: step.visualFocus ? 1 : 0; border.color: Colors.white }
    contentItem: Row {
        spacing: 8
        leftPadding: (step.availableWidth - implicitWidth) / 2
        SystemSymbol { visible: step.earlier; anchors.verticalCenter: parent.verticalCenter; name: "chevron.left"; size: AppFontScale.scaledSize(14, AppFontScale.level); color: Qt.rgba(1, 1, 1, 0.92) }
        Text { text: step.title; color: Qt.rgba(1, 1, 1, 0.92); FontScaled.size: 14 }
        SystemSymbol { visible: !step.earlier; anchors.verticalCenter: parent.verticalCenter; name: "chevron.right"; size: AppFontScale.scaledSize(14, AppFontScale.level); color: Qt.rgba(1, 1, 1, 0.92) }
    }
}
