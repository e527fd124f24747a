import QtQuick
import Quorvel

// `ManualEditOverlay`: the "重命名" panel over the dialog in which one row's name is typed.
// The extension (`suffix`) stays outside the field. Confirming (button or Return, only with
// more than blanks) reports the text as typed; "取消", Esc and a click beside the panel report
// `cancelled`.
Item {
    id: root

    property string text: ""
    property string suffix: ""

    signal confirmed(string typed)
    signal cancelled()

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(Colors.black.r, Colors.black.g, Colors.black.b, 0.25)
        TapHandler {
            onTapped: root.cancelled()
        }
    }
    ModalShadow {
        target: dialog
    }
    TextInputDialog {
        id: dialog
        objectName: "manualEditDialog"
        anchors.centerIn: parent
        width: 480
        focus: true
        radius: 12
        clip: true
        title: "重命名"
        placeholder: "请输入新名称"
        confirmTitle: "确定"
        text: root.text
        suffix: root.suffix
        onAnswered: (answer) => root.confirmed(answer)
        onCancelled: root.cancelled()
    }
}
