import QtQuick
import QtQuick.Window
import Quorvel

// `PhotoViewerView`: the photo viewer's layers over a near-black background: the stage, the
// toolbar capsule and thumbnail strip under it, the name label, the hint badge and the arrows;
// during a slideshow the pause button and the counter instead; a passing notice above the
// toolbar; the grid and the two cards over everything; the share sheet above all. Keys reach the view state through the window.
Item {
    id: root

    required property PhotoViewerModel model
    required property PhotoViewerViewState viewState

    implicitWidth: 1000
    implicitHeight: 640

    // The viewer is dark under every appearance: its window's scheme, which the sheets over the
    // photo read, goes back to dark whatever sets it.
    function holdDark() {
        const window = root.Window.window;
        if (window && window.Colors.scheme !== Colors.Dark)
            window.Colors.scheme = Colors.Dark;
    }
    Window.onWindowChanged: root.holdDark()
    Component.onCompleted: root.holdDark()
    Connections {
        target: root.Window.window ? root.Window.window.Colors : null
        function onSchemeChanged() {
            root.holdDark();
        }
    }

    Rectangle {
        anchors.fill: parent
        color: PhotoViewerColors.black
        opacity: 0.96
    }

    Column {
        id: mainColumn

        anchors.fill: parent
        spacing: 0

        Item {
            width: parent.width
            height: root.model.isSlideshow ? 28 : 44
        }
        PhotoStage {
            objectName: "photoStage"
            width: parent.width
            height: parent.height - y - (root.model.isSlideshow ? 28 : bottomArea.height)
            model: root.model
            viewState: root.viewState
        }
        Column {
            id: bottomArea

            visible: !root.model.isSlideshow
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 6
            bottomPadding: 4

            PhotoToolbar {
                objectName: "photoToolbar"
                anchors.horizontalCenter: parent.horizontalCenter
                maximumWidth: root.width - 16
                model: root.model
                viewState: root.viewState
            }
            PhotoThumbnailStrip {
                objectName: "photoStrip"
                visible: root.viewState.showThumbnails && !root.viewState.showGrid
                anchors.horizontalCenter: parent.horizontalCenter
                model: root.model
                slotCount: root.model.stripSlots(root.width)
                stripWidth: root.model.stripContentWidth
            }
        }
    }

    // The name of the photo, top leading.
    Rectangle {
        objectName: "photoNameLabel"
        visible: !root.model.isSlideshow
        x: 84
        y: 4
        width: nameText.width + 24
        height: nameText.implicitHeight + 10
        radius: 6
        color: Qt.rgba(0, 0, 0, 0.5)

        Text {
            id: nameText

            anchors.centerIn: parent
            width: Math.min(implicitWidth, 460)
            text: root.model.currentName
            elide: Text.ElideMiddle
            maximumLineCount: 1
            color: PhotoViewerColors.white
            font.weight: Font.Medium
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    // The hint badge, top trailing: live photo state, the keys, the view mode.
    Rectangle {
        objectName: "photoHintBadge"
        visible: !root.model.isSlideshow
        anchors.right: parent.right
        anchors.rightMargin: 16
        y: 4
        width: hintRow.implicitWidth + 24
        height: hintRow.implicitHeight + 10
        radius: 6
        color: Qt.rgba(0, 0, 0, 0.5)

        Row {
            id: hintRow

            anchors.centerIn: parent
            spacing: 8

            Row {
                visible: root.model.isLivePhoto
                spacing: 4
                anchors.verticalCenter: parent.verticalCenter

                LivePhotoSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    size: AppFontScale.scaledSize(12, AppFontScale.level)
                    color: PhotoViewerColors.yellow
                }
                Text {
                    objectName: "photoLiveHint"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model.liveHintText
                    color: PhotoViewerColors.yellow
                    FontScaled.size: 11
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            Rectangle {
                visible: root.model.isLivePhoto
                anchors.verticalCenter: parent.verticalCenter
                width: 1
                height: 12
                color: Qt.rgba(1, 1, 1, 0.3)
            }
            Text {
                objectName: "photoHintText"
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.transform.hintText
                color: PhotoViewerColors.white
                FontScaled.size: 11
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "photoModeText"
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.transform.modeText
                color: PhotoViewerColors.yellow
                FontScaled.size: 11
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    // The arrows, each in a 140-wide region that shows it while the pointer is inside.
    Item {
        visible: !root.model.isSlideshow
        anchors.fill: parent
        anchors.topMargin: 44
        anchors.bottomMargin: root.viewState.showThumbnails ? 116 : 56

        Item {
            width: 140
            height: parent.height

            HoverHandler {
                id: leftRegionHover
            }
            CircleIconButton {
                objectName: "photoPrevious"
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                systemName: "chevron.left"
                help: qsTr("上一张")
                enabled: root.model.hasPrevious
                opacity: leftRegionHover.hovered || activeFocus ? 1 : 0
                onClicked: root.model.showPrevious()

                Behavior on opacity {
                    NumberAnimation { duration: 180; easing.type: Easing.InOutQuad }
                }
            }
        }
        Item {
            anchors.right: parent.right
            width: 140
            height: parent.height

            HoverHandler {
                id: rightRegionHover
            }
            CircleIconButton {
                objectName: "photoNext"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                systemName: "chevron.right"
                help: qsTr("下一张")
                enabled: root.model.hasNext
                opacity: rightRegionHover.hovered || activeFocus ? 1 : 0
                onClicked: root.model.showNext()

                Behavior on opacity {
                    NumberAnimation { duration: 180; easing.type: Easing.InOutQuad }
                }
            }
        }
    }

    // The slideshow's pause button and counter.
    CircleIconButton {
        objectName: "photoPause"
        visible: root.model.isSlideshow
        anchors.right: parent.right
        anchors.rightMargin: 80
        y: 16
        systemName: "pause.fill"
        help: qsTr("暂停播放")
        dark: true
        onClicked: root.model.stopSlideshow()
    }
    Rectangle {
        objectName: "photoSlideshowCounter"
        visible: root.model.isSlideshow
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: counterText.implicitWidth + 32
        height: counterText.implicitHeight + 16
        radius: 8
        color: Qt.rgba(0, 0, 0, 0.7)

        Text {
            id: counterText

            objectName: "photoSlideshowCounterText"
            anchors.centerIn: parent
            text: root.model.positionText
            color: PhotoViewerColors.white
            font.weight: Font.Medium
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    // A passing notice (a download refused before any byte), above the toolbar.
    ShareToast {
        objectName: "photoToast"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.bottomMargin: bottomArea.visible ? bottomArea.height : 28
        text: root.model.toast
        isError: root.model.toastIsError
    }

    PhotoGrid {
        objectName: "photoGrid"
        visible: root.viewState.showGrid
        anchors.fill: parent
        model: root.model
        viewState: root.viewState
    }

    PhotoDeleteCard {
        objectName: "photoDeleteCard"
        visible: root.viewState.showDeleteConfirm
        anchors.fill: parent
        model: root.model
        viewState: root.viewState
    }

    PhotoInfoCard {
        objectName: "photoInfoCard"
        visible: root.viewState.showInfo
        anchors.fill: parent
        model: root.model
        viewState: root.viewState
    }

}
