import QtQuick
import Quorvel

// `FloatingUploadBallView`: the floating ball's white pill: the ball icon beside the drop prompt,
// or the upload and download lines while they are active. Files dropped on it are handed to the
// controller in their order; a right click opens its menu, and so do Space, Return and the menu
// key while it has the keyboard, and its accessible press action.
Item {
    id: root

    required property FloatingUploadBallModel model
    required property FloatingUploadBallController controller
    // A drag with files hovers over the pill.
    property bool isDropTargeted: dropArea.containsDrag
    readonly property bool showsActivityLines: !root.isDropTargeted
                                               && (root.model.uploadLineActive || root.model.downloadLineActive)
    readonly property bool bothLines: root.model.uploadLineActive && root.model.downloadLineActive
    // The pill's colours are fixed in both schemes (a white pill on any desktop).
    readonly property color lineColor: Colors.ballLine
    // Set where the desktop cannot blend the panel over what lies below (no compositing manager):
    // the panel is then cut to the pill's outline, and a white ground under the pill fills it
    // instead of transparent pixels, which would show black at its rounded edge.
    property bool opaqueGround: false

    implicitWidth: 176
    implicitHeight: root.bothLines ? 64 : 48

    focus: true
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.isDropTargeted ? qsTr("松开即可上传") : qsTr("拖拽至此上传")
    Accessible.onPressAction: root.controller.showMenuAtPanel()
    Keys.onSpacePressed: root.controller.showMenuAtPanel()
    Keys.onReturnPressed: root.controller.showMenuAtPanel()
    Keys.onEnterPressed: root.controller.showMenuAtPanel()
    Keys.onMenuPressed: root.controller.showMenuAtPanel()

    Rectangle {
        objectName: "ballGround"
        visible: root.opaqueGround
        anchors.fill: parent
        color: Colors.white
    }

    Item {
        id: pill
        objectName: "ballPill"
        width: 168
        height: root.bothLines ? 56 : 40
        anchors.centerIn: parent
        scale: root.isDropTargeted ? 1.025 : 1.0
        Behavior on scale { NumberAnimation { duration: 160; easing.type: Easing.OutQuad } }

        // The shadow: a blurred copy would need an effect; two soft rings below stand for it.
        Rectangle {
            visible: !root.opaqueGround
            x: -1
            y: 2.5
            width: pill.width + 2
            height: pill.height + 1
            radius: 21
            color: "transparent"
            border.width: 2
            border.color: Qt.rgba(Colors.ballShadow.r, Colors.ballShadow.g, Colors.ballShadow.b, root.isDropTargeted ? 0.12 : 0.08)
        }
        Rectangle {
            objectName: "ballBackground"
            anchors.fill: parent
            radius: 20
            color: root.isDropTargeted ? Colors.ballDropTargetFill : Colors.white
            border.width: root.isDropTargeted ? 1.5 : 0.75
            border.color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, root.isDropTargeted ? 0.9 : 0.25)
        }
        // The keyboard's mark, inside the pill (the panel may be cut to its outline).
        Rectangle {
            objectName: "ballFocusRing"
            visible: root.activeFocus && root.Window.active
            anchors.fill: parent
            anchors.margins: 1.5
            radius: 18.5
            color: "transparent"
            border.width: 2
            border.color: Colors.accent
        }

        Row {
            x: 6.5
            width: pill.width - 13
            height: pill.height
            spacing: 6.5

            Item {
                width: 27
                height: pill.height
                scale: root.isDropTargeted ? 1.05 : 1.0
                BundleImage {
                    name: "ball_zarn_icon"
                    size: 36.5
                    anchors.centerIn: parent
                    anchors.verticalCenterOffset: 4.67
                }
            }

            Item {
                id: content
                width: parent.width - 27 - 6.5
                height: pill.height

                Text {
                    id: prompt
                    objectName: "ballPrompt"
                    visible: !root.showsActivityLines
                    anchors.centerIn: parent
                    width: content.width
                    horizontalAlignment: Text.AlignHCenter
                    text: root.isDropTargeted ? qsTr("松开即可上传") : qsTr("拖拽至此上传")
                    color: Colors.ballLine
                    font.weight: Font.DemiBold
                    FontScaled.size: 15
                    fontSizeMode: Text.HorizontalFit
                    // FontScaled sizes in points: the prompt may shrink to 0.7 of its size.
                    minimumPointSize: prompt.font.pointSize * 0.7
                    elide: Text.ElideNone
                    Accessible.ignored: true
                }

                Column {
                    visible: root.showsActivityLines
                    width: content.width
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 3
                    FloatingTransferActivityLine {
                        objectName: "uploadLine"
                        visible: root.model.uploadLineActive
                        width: content.width
                        model: root.model
                        direction: "上传"
                        arrow: "↑"
                        bytesPerSecond: root.model.uploadSpeed
                        status: root.model.uploadStatus
                        progress: root.model.uploadProgress
                        lineColor: root.lineColor
                    }
                    FloatingTransferActivityLine {
                        objectName: "downloadLine"
                        visible: root.model.downloadLineActive
                        width: content.width
                        model: root.model
                        direction: "下载"
                        arrow: "↓"
                        bytesPerSecond: root.model.downloadSpeed
                        status: root.model.downloadStatus
                        progress: root.model.downloadProgress
                        lineColor: root.lineColor
                    }
                }
            }
        }

        // Moves the panel (the window manager drags it) and opens the menu.
        MouseArea {
            objectName: "ballSurface"
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            onPressed: mouse => {
                if (mouse.button === Qt.RightButton)
                    root.controller.showMenu(pill.mapToGlobal(mouse.x, mouse.y))
                else
                    root.Window.window.startSystemMove()
            }
        }

        DropArea {
            id: dropArea
            objectName: "ballDropArea"
            anchors.fill: parent
            keys: ["text/uri-list"]
            onDropped: drop => {
                drop.accepted = root.controller.acceptDrop(drop.urls)
            }
        }
    }
}
