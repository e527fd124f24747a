import QtQuick
import Quorvel

// `CustomCodeSheet`: a custom access code of four letters or digits for a share link, typed into
// the code slots (filled with the link's current code). "确定" and Return confirm a complete
// code; "返回" and Esc leave without one. Answers the code.
Rectangle {
    id: root

    required property CodeSlotsModel input

    signal answered(var answer)
    signal cancelled()

    function confirm() {
        if (root.input.complete)
            root.answered(root.input.code);
    }

    objectName: "customCodeSheet"
    implicitWidth: 320
    implicitHeight: column.implicitHeight + 40
    radius: 10
    color: Colors.surface

    Connections {
        target: root.input

        function onSubmitted() { root.confirm() }
    }

    Column {
        id: column
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 14

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("自定义访问码")
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 14
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("输入 4 位访问码(字母或数字)\n年费VIP及以上会员专属")
            color: Colors.textTertiaryReadable
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        CodeSlotsInput {
            objectName: "codeSlots"
            anchors.horizontalCenter: parent.horizontalCenter
            input: root.input
        }
        Item {
            width: parent.width
            height: Math.max(back.implicitHeight, ok.implicitHeight)

            PCModalButton {
                id: back
                objectName: "customCodeBack"
                title: "返回"
                onClicked: root.cancelled()
            }
            PCModalButton {
                id: ok
                objectName: "customCodeConfirm"
                anchors.right: parent.right
                title: "确定"
                primary: true
                enabled: root.input.complete
                opacity: enabled ? 1 : 0.5
                onClicked: root.confirm()
            }
        }
    }
}
