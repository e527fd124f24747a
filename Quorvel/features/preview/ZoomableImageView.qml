import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ZoomableImageView`: the picture fitted 20 px inside the view's edges, scaled about its
// centre from 25 % to 400 %, with the zoom controls at the bottom trailing corner.
Item {
    id: root

    property var image
    readonly property alias zoom: zoomState

    PreviewZoom {
        id: zoomState
    }

    PreviewImageItem {
        id: picture

        objectName: "previewImage"
        readonly property real boxWidth: Math.max(root.width - 40, 1)
        readonly property real boxHeight: Math.max(root.height - 40, 1)
        readonly property real fitted: implicitWidth > 0 && implicitHeight > 0
                                        ? Math.min(boxWidth / implicitWidth, boxHeight / implicitHeight) : 1
        anchors.centerIn: parent
        width: implicitWidth * fitted
        height: implicitHeight * fitted
        image: root.image
        scale: zoomState.scale
        Accessible.role: Accessible.Graphic
        Accessible.name: qsTr("图片")
    }

    Rectangle {
        objectName: "previewZoomControls"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        width: controls.implicitWidth + 16
        height: controls.implicitHeight + 16
        radius: 8
        color: Colors.surface
        opacity: 0.94
        border.width: 1
        border.color: Colors.borderSubtle

        Row {
            id: controls

            anchors.centerIn: parent
            spacing: 6

            AppWebToolbarButton {
                objectName: "previewZoomOut"
                anchors.verticalCenter: parent.verticalCenter
                symbol: "minus.magnifyingglass"
                title: qsTr("缩小图片")
                onClicked: zoomState.zoomOut()
            }
            Text {
                objectName: "previewZoomPercent"
                anchors.verticalCenter: parent.verticalCenter
                width: 44
                horizontalAlignment: Text.AlignHCenter
                text: zoomState.percentText
                color: Colors.textPrimary
                FontScaled.size: 11
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            AppWebToolbarButton {
                objectName: "previewZoomIn"
                anchors.verticalCenter: parent.verticalCenter
                symbol: "plus.magnifyingglass"
                title: qsTr("放大图片")
                onClicked: zoomState.zoomIn()
            }
            Button {
                id: fitButton

                objectName: "previewZoomFit"
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: contentItem.implicitWidth + 16
                implicitHeight: 24
                focusPolicy: Qt.StrongFocus
                Accessible.name: qsTr("适应")
                onClicked: zoomState.fit()

                background: Rectangle {
                    radius: 6
                    color: fitButton.down ? Colors.subtleFill : fitButton.hovered ? Colors.hoverFill : Colors.surface
                    border.width: fitButton.visualFocus ? 2 : 1
                    border.color: fitButton.visualFocus ? Colors.accent : Colors.border
                }
                contentItem: Text {
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: qsTr("适应")
                    color: Colors.textPrimary
                    FontScaled.size: 12
                }
            }
        }
    }
}
