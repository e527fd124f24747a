import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `FilesView.hiddenModeButton`: shown in the toolbar while hidden mode is on; pressing it asks
// whether to leave hidden mode.
AbstractButton {
    id: root

    required property FilesScreen view

    objectName: "hiddenModeButton"
    visible: root.view.naming.showsHiddenModeButton
    implicitWidth: 28
    implicitHeight: 28
    padding: 4
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("隐藏模式已开启，加密文件可见，点击退出")
    onClicked: root.view.naming.showExitHiddenConfirm = true

    background: Rectangle {
        radius: 6
        color: root.hovered ? Colors.hoverFill : "transparent"
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: BundleImage {
        name: "hide_mode"
        size: 20
    }
    AppHelp {
        text: qsTr("隐藏模式已开启，加密文件可见，点击退出")
    }
}
