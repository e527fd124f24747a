import QtQuick
import Quorvel

// `CodeSlotsInput`: the code boxes of a CodeSlotsModel, one per slot, the caret's box in the
// accent colour; keys go to the model (no input method), a click puts the caret on the box
// under it. It takes the keyboard as soon as it is shown.
Item {
    id: root

    required property CodeSlotsModel input
    property real boxHeight: 48
    property real textSize: 20

    implicitWidth: root.input.boxes.length * root.input.boxWidth + (root.input.boxes.length - 1) * root.input.spacing
    implicitHeight: root.boxHeight
    focus: true
    activeFocusOnTab: true
    Accessible.role: Accessible.EditableText
    Accessible.name: qsTr("访问码")
    Accessible.description: root.input.code
    Component.onCompleted: root.forceActiveFocus()

    // qmllint disable
    KeyPressAny { handler: root.input }
    // qmllint enable

    Row {
        spacing: root.input.spacing

        Repeater {
            model: root.input.boxes

            // qmllint disable unqualified
            Rectangle {
                required property int index
                required property string modelData
                objectName: "codeBox" + index
                width: root.input.boxWidth
                height: root.boxHeight
                radius: 8
                color: "transparent"
                border.width: 1.5
                border.color: index === root.input.caret && root.activeFocus ? Colors.accent
                              : (index === root.input.caret ? Colors.accentMuted : Colors.border)

                Text {
                    anchors.centerIn: parent
                    text: modelData
                    color: Colors.textPrimary
                    font.family: "monospace"
                    FontScaled.size: root.textSize
                }
            }
            // qmllint enable unqualified
        }
    }
    MouseArea {
        anchors.fill: parent
        onPressed: (mouse) => {
            root.forceActiveFocus();
            root.input.clickAt(mouse.x);
        }
    }
}
