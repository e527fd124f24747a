import QtQuick
import Quorvel

// The one alert view of the program (presentAlert): a title, a message and a row of buttons;
// it answers the index of the button pressed. Return presses the primary button.
Item {
    id: root

    // The texts presentAlert gives, in the interface language of the moment; a view that shows
    // the alert itself sets title, message and the buttons' titles instead.
    property AlertTexts texts: null
    property string title: root.texts ? root.texts.title : ""
    property string message: root.texts ? root.texts.message : ""
    // [{title, primary, destructive}]
    required property var buttons
    // The button Return presses; -1 when none.
    property int primaryIndex: -1

    signal answered(var answer)
    signal cancelled()

    // Wider than 320 only when the buttons need it (three of them at the largest text size).
    implicitWidth: Math.max(320, buttonRow.implicitWidth + 2 * 20)
    implicitHeight: column.implicitHeight + 2 * 20
    focus: true

    Keys.onReturnPressed: root.answered(root.primaryIndex)
    Keys.onEnterPressed: root.answered(root.primaryIndex)

    Column {
        id: column

        x: 20
        y: 20
        width: parent.width - 2 * 20
        spacing: 10

        Text {
            objectName: "alertTitle"
            width: parent.width
            text: root.title
            wrapMode: Text.Wrap
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 14
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "alertMessage"
            width: parent.width
            visible: text.length > 0
            text: root.message
            wrapMode: Text.Wrap
            color: Colors.textSecondaryReadable
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Item {
            width: parent.width
            height: 8
        }
        Row {
            id: buttonRow

            anchors.right: parent.right
            spacing: 10

            // Qt 6.4's qmllint reads the ids of this file inside a delegate with required
            // properties as unqualified; they resolve, and the screen tests fail on any that does
            // not.
            // qmllint disable unqualified
            Repeater {
                model: root.buttons

                PCModalButton {
                    required property var modelData
                    required property int index

                    objectName: "alertButton" + index
                    title: root.texts ? root.texts.buttonTitles[index] : modelData.title
                    primary: modelData.primary
                    destructive: modelData.destructive === true
                    onClicked: root.answered(index)
                }
            }
            // qmllint enable unqualified
        }
    }
}
