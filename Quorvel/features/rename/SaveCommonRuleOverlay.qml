import QtQuick
import Quorvel

// `SaveCommonRuleOverlay`: names the current rules and saves them as a combination. The name
// starts as the rules' titles joined by "+"; a blank name saves nothing, and the overlay closes
// when the save succeeded. A click beside the panel, "取消" and Esc close it unsaved.
Item {
    id: root

    required property BatchRenameViewModel model

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(Colors.black.r, Colors.black.g, Colors.black.b, 0.25)
        TapHandler {
            onTapped: root.model.showsSaveCommonRule = false
        }
    }
    ModalShadow {
        target: dialog
    }
    TextInputDialog {
        id: dialog
        objectName: "saveCombinationDialog"
        anchors.centerIn: parent
        width: 480
        focus: true
        radius: 12
        clip: true
        title: "保存到常用组合"
        placeholder: "输入组合名称"
        confirmTitle: "保存"
        Component.onCompleted: dialog.text = root.model.commonRuleNamePrefill()
        onAnswered: (answer) => root.model.saveCommonRuleNamed(answer)
        onCancelled: root.model.showsSaveCommonRule = false
    }
}
