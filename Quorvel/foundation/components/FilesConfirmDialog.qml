import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A confirmation of the file list screen: a title, a message (none when empty) and its buttons
// in order — each {title, destructive, enabled}, destructive ones in red — then "取消". It is
// shown while `shown`; a button reports `triggered` with its index (the owner clears the state
// that shows the dialog), "取消", Esc and closing report `dismissed`. Return presses the button
// at `defaultIndex` while it is enabled (none: -1). Texts are final (the screen formats them).
Popup {
    id: root

    property bool shown: false
    property string title: ""
    property string message: ""
    // [{title, destructive, enabled}]
    property var actions: []
    property int defaultIndex: -1

    signal triggered(int index)
    signal dismissed()

    function pressDefault() {
        const action = root.defaultIndex >= 0 ? root.actions[root.defaultIndex] : undefined;
        if (action && action.enabled !== false)
            root.triggered(root.defaultIndex);
    }

    anchors.centerIn: parent
    width: 400
    modal: true
    focus: true
    padding: 24
    closePolicy: Popup.CloseOnEscape
    onShownChanged: root.shown ? root.open() : root.close()
    Component.onCompleted: if (root.shown) root.open()
    onClosed: if (root.shown) root.dismissed()

    component ActionButton: AbstractButton {
        id: action
        property string title
        property bool destructive: false
        // The button Return presses: it takes the keys as the dialog opens (ModalKeys).
        property bool primary: false
        implicitWidth: implicitContentWidth + 2 * 18
        implicitHeight: 32
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: action.title
        background: Rectangle {
            radius: 6
            opacity: action.enabled ? 1 : 0.45
            color: action.destructive ? (action.hovered ? Qt.darker(Colors.dangerFill, 1.1) : Colors.dangerFill)
                                      : (action.hovered ? Colors.accentFillHover : Colors.accentFill)
            border.width: action.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
        }
        contentItem: Text {
            text: action.title
            color: Colors.white
            opacity: action.enabled ? 1 : 0.7
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            FontScaled.size: 13
        }
    }

    background: Rectangle {
        radius: 12
        color: Colors.surface
        border.width: 1
        border.color: Colors.outline
    }
    contentItem: Column {
        spacing: 12
        focus: true
        Keys.onReturnPressed: root.pressDefault()
        Keys.onEnterPressed: root.pressDefault()

        Text {
            objectName: "confirmTitle"
            width: root.availableWidth
            text: root.title
            textFormat: Text.PlainText
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            FontScaled.size: 15
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "confirmMessage"
            width: root.availableWidth
            visible: root.message.length > 0
            text: root.message
            textFormat: Text.PlainText
            color: Colors.textSecondaryReadable
            wrapMode: Text.Wrap
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Item {
            width: 1
            height: 4
        }
        // The actions in their order, then "取消", at the right: on one line where they fit, else
        // each on its own line in the same order. Tab goes through them as they read.
        Grid {
            readonly property real lineWidth: {
                let sum = 0;
                for (let i = 0; i < children.length; ++i) {
                    if (children[i].objectName.startsWith("confirm"))
                        sum += children[i].implicitWidth;
                }
                return sum + root.actions.length * spacing;
            }
            x: root.availableWidth - width
            spacing: 10
            columns: lineWidth <= root.availableWidth ? root.actions.length + 1 : 1
            horizontalItemAlignment: Grid.AlignRight

            // qmllint disable unqualified
            Repeater {
                model: root.actions

                ActionButton {
                    required property var modelData
                    required property int index
                    objectName: "confirmAction" + index
                    title: modelData.title
                    destructive: modelData.destructive === true
                    enabled: modelData.enabled !== false
                    primary: index === root.defaultIndex
                    onClicked: root.triggered(index)
                }
            }
            // qmllint enable unqualified
            PCModalButton {
                objectName: "confirmCancel"
                title: "取消"
                onClicked: root.dismissed()
            }
        }
    }
}
