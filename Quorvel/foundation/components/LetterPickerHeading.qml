import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `LetterPickerHeading`: the header row of the letter-indexed picker sheets: the title (16,
// semibold) and the round close button; 16 above, 12 below, 20 at the sides.
Item {
    id: root

    required property string title
    // The close button's objectName.
    property string closeName: ""

    signal closeClicked()

    implicitHeight: 16 + Math.max(heading.implicitHeight, 28) + 12

    Text {
        id: heading

        x: 20
        y: 16 + (Math.max(implicitHeight, 28) - implicitHeight) / 2
        text: root.title
        color: Colors.textPrimary
        font.weight: Font.DemiBold
        FontScaled.size: 16
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    AbstractButton {
        id: closeButton

        objectName: root.closeName
        x: parent.width - 20 - width
        y: 16 + (Math.max(heading.implicitHeight, 28) - 28) / 2
        width: 28
        height: 28
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("关闭")
        onClicked: root.closeClicked()

        background: Rectangle {
            radius: 14
            color: Colors.hoverFill
            border.width: closeButton.visualFocus ? 2 : 0
            border.color: Colors.accent
        }
        contentItem: Item {
            SystemSymbol {
                anchors.centerIn: parent
                name: "xmark"
                size: AppFontScale.scaledSize(12, AppFontScale.level)
                color: Colors.textSecondary
            }
        }
    }
}
