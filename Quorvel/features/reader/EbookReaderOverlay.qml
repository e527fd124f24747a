import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A panel over the reader from its right edge with the pages dimmed beside it; a click on the
// dimmed pages or the close button dismisses it. A panel with a title bar of its own leaves out
// the overlay's title and close button.
Item {
    id: root

    property bool shown: false
    property real panelWidth: 360
    property string title: ""
    property bool hasHeader: true
    default property alias content: body.data

    // The panel slides only once it was asked to show: never while the reader is first sized.
    property bool slides: false
    // Where the panel's left edge stands (the overlay's width while it is away): the pages under
    // it show only the words that end before it.
    readonly property real panelX: root.visible ? panel.x : root.width

    signal dismiss()

    anchors.fill: parent
    visible: shown || slide.running
    // Closed, the panel leaves the keys it held to the reader under it: a control of the hidden
    // panel kept them, Space pressed it, and the reader's page keys reached nothing.
    onShownChanged: {
        root.slides = true;
        if (!root.shown && (body.activeFocus || close.activeFocus))
            root.parent.forceActiveFocus();
    }

    Rectangle {
        anchors.fill: parent
        color: Colors.black
        opacity: root.shown ? 0.18 : 0

        MouseArea {
            anchors.fill: parent
            onClicked: root.dismiss()
        }
    }
    Rectangle {
        id: panel

        objectName: root.objectName + "Body"
        width: root.panelWidth
        height: parent.height
        x: root.shown ? parent.width - width : parent.width
        color: Colors.windowBackground

        Behavior on x {
            enabled: root.slides

            NumberAnimation {
                id: slide

                duration: 250
                easing.type: Easing.InOutQuad
            }
        }
        MouseArea {
            anchors.fill: parent
        }
        ArrowCursorRect {
            anchors.fill: parent
        }
        Text {
            visible: root.hasHeader
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: close.verticalCenter
            text: root.title
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 14
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        AbstractButton {
            id: close

            objectName: root.hasHeader ? root.objectName + "Close" : ""
            visible: root.hasHeader
            anchors.right: parent.right
            anchors.rightMargin: 12
            y: 12
            width: 24
            height: 24
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("关闭")
            background: Rectangle {
                radius: 6
                color: close.hovered ? Colors.hoverFill : "transparent"
                border.width: close.visualFocus ? 2 : 0
                border.color: Colors.accent
            }
            contentItem: Item {
                ClientIcon {
                    anchors.centerIn: parent
                    asset: "client_close"
                    size: 14
                    color: Colors.textSecondary
                }
            }
            onClicked: root.dismiss()
        }
        // A scope, so that it tells whether a control of the panel has the keys.
        FocusScope {
            id: body

            anchors.fill: parent
            anchors.topMargin: root.hasHeader ? 48 : 0
        }
    }
}
