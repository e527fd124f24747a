import QtQuick
import Quorvel

// The stage: the shown photo in fit or original mode with the model's zoom, rotation and pan;
// the blurred thumbnail while the picture loads; the loading and error states and the top
// badge. A drag pans (when the photo can pan) or switches photos, a double click resets the
// view, pressing and holding plays a live photo's clip.
Item {
    id: root

    required property PhotoViewerModel model
    required property PhotoViewerViewState viewState

    readonly property bool fitMode: root.model.transform.viewMode === PhotoViewerModel.FitToScreen
    readonly property real pictureWidth: root.model.imageSize.width
    readonly property real pictureHeight: root.model.imageSize.height
    readonly property string placeholder: root.model.hasImage ? "" : root.model.thumbSerial >= 0
                                                                   ? root.model.thumbnailSource(root.model.index) : ""
    readonly property real aspect: pictureHeight > 0 ? pictureWidth / pictureHeight : 1
    readonly property real fittedWidth: Math.min(width, height * aspect)
    // The model reads the zoom against the stage a fitted picture fills.
    readonly property size stageSize: Qt.size(width, height)

    clip: true
    onStageSizeChanged: root.model.transform.setStageSize(root.stageSize)
    Component.onCompleted: root.model.transform.setStageSize(root.stageSize)

    Item {
        id: photo

        objectName: "photoPicture"
        visible: root.model.hasImage
        width: root.fitMode ? root.fittedWidth : root.pictureWidth * root.model.transform.scale
        height: root.fitMode ? root.fittedWidth / root.aspect : root.pictureHeight * root.model.transform.scale
        x: (root.width - width) / 2 + (root.model.transform.canPan ? root.model.transform.offset.x : root.viewState.switchDragOffset)
        y: (root.height - height) / 2 + (root.model.transform.canPan ? root.model.transform.offset.y : 0)
        scale: root.fitMode ? root.model.transform.scale : 1
        rotation: root.model.transform.rotation
        Accessible.role: Accessible.Graphic
        Accessible.name: root.model.currentName

        Behavior on scale {
            NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
        }
        Behavior on rotation {
            NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
        }
        Behavior on x {
            enabled: root.viewState.springingBack
            NumberAnimation { duration: 180; easing.type: Easing.OutQuad }
        }

        Image {
            objectName: "photoStill"
            visible: !root.model.isAnimated
            anchors.fill: parent
            source: root.model.isAnimated ? "" : root.model.imageSource
            cache: false
            smooth: true
            mipmap: true
            fillMode: Image.Stretch
        }
        PhotoAnimatedImage {
            objectName: "photoAnimated"
            visible: root.model.isAnimated
            anchors.fill: parent
            bytes: root.model.animatedBytes
        }

        MouseArea {
            id: gestures

            // In window coordinates: the photo moves under the pointer while it pans.
            property point start
            property bool dragging: false
            property bool holding: false

            function translation(mouse) {
                const at = mapToItem(null, mouse.x, mouse.y);
                return Qt.point(at.x - start.x, at.y - start.y);
            }

            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            onPressed: mouse => {
                start = mapToItem(null, mouse.x, mouse.y);
                dragging = false;
                holdTimer.restart();
            }
            onPositionChanged: mouse => {
                const moved = translation(mouse);
                const distance = Math.sqrt(moved.x * moved.x + moved.y * moved.y);
                if (holding && distance > 80) {
                    holding = false;
                    root.model.stopLive();
                }
                if (!dragging && distance >= 8) {
                    dragging = true;
                    holdTimer.stop();
                }
                if (dragging)
                    root.viewState.dragChanged(moved.x, moved.y);
            }
            onReleased: mouse => {
                holdTimer.stop();
                if (holding) {
                    holding = false;
                    root.model.stopLive();
                }
                if (dragging) {
                    const moved = translation(mouse);
                    root.viewState.dragEnded(moved.x, moved.y);
                }
                dragging = false;
            }
            onDoubleClicked: root.model.resetTransform()

            Timer {
                id: holdTimer

                interval: 120
                onTriggered: {
                    gestures.holding = true;
                    root.model.playLive();
                }
            }
        }
    }

    Image {
        objectName: "photoPlaceholder"
        visible: root.placeholder.length > 0
        readonly property real thumbAspect: implicitHeight > 0 ? implicitWidth / implicitHeight : 1
        anchors.centerIn: parent
        width: Math.min(root.width, root.height * thumbAspect)
        height: width / thumbAspect
        source: root.placeholder
        // Drawn from a few pixels and stretched smoothly: the thumbnail shows blurred.
        sourceSize.width: 24
        smooth: true
        Accessible.ignored: true
    }

    // A live photo's clip over the picture while the press lasts; it plays once.
    FFVideoView {
        id: liveView

        objectName: "photoLiveVideo"
        visible: root.model.isPlayingLive
        anchors.fill: parent
    }
    PhotoLivePlayer {
        objectName: "photoLivePlayer"
        view: liveView
        source: root.model.livePlayerURL
        onEnded: root.model.livePlaybackEnded()
    }

    Column {
        objectName: "photoLoadingView"
        visible: root.model.isLoading && !root.model.hasImage && root.placeholder.length === 0
        anchors.centerIn: parent
        spacing: 12

        SmallSpinner {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 32
            height: 32
            Accessible.ignored: true
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("加载中...")
            color: PhotoViewerColors.white
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    Column {
        objectName: "photoErrorView"
        visible: !(root.model.isLoading && !root.model.hasImage && root.placeholder.length === 0)
                 && root.model.errorMessage.length > 0
        anchors.centerIn: parent
        spacing: 10

        SystemSymbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "exclamationmark.triangle"
            size: AppFontScale.scaledSize(36, AppFontScale.level)
            color: PhotoViewerColors.orange
        }
        // The message lies over the blurred thumbnail, which may be light: on the top badge's
        // black at 70 %, white at 80 % reads at 6.1 : 1 over a white picture.
        Rectangle {
            objectName: "photoErrorBacking"
            anchors.horizontalCenter: parent.horizontalCenter
            width: errorText.implicitWidth + 32
            height: errorText.implicitHeight + 16
            radius: 8
            color: Qt.rgba(0, 0, 0, 0.7)

            Text {
                id: errorText
                objectName: "photoErrorText"
                anchors.centerIn: parent
                text: root.model.errorMessage
                color: Qt.rgba(1, 1, 1, 0.8)
                FontScaled.size: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    Rectangle {
        objectName: "photoLoadingBadge"
        visible: root.model.isLoadingOriginal || (root.model.isLoading && root.placeholder.length > 0)
        anchors.horizontalCenter: parent.horizontalCenter
        y: 16
        width: badgeRow.implicitWidth + 32
        height: badgeRow.implicitHeight + 16
        radius: 8
        color: Qt.rgba(0, 0, 0, 0.7)

        Row {
            id: badgeRow

            anchors.centerIn: parent
            spacing: 8

            SmallSpinner {
                anchors.verticalCenter: parent.verticalCenter
                Accessible.ignored: true
            }
            Text {
                objectName: "photoLoadingBadgeText"
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.isLoadingOriginal ? qsTr("正在加载原图...") : qsTr("加载中...")
                color: PhotoViewerColors.white
                FontScaled.size: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
