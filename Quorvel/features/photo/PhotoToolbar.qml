import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The toolbar capsule under the photo: position, view mode, zoom (with its typed entry),
// rotate, download, slideshow, the management group (not for a shared folder's photos), the
// strip and grid switches, between thin dividers.
Rectangle {
    id: root

    required property PhotoViewerModel model
    required property PhotoViewerViewState viewState

    // The widest the capsule may be (its window's width less a margin). When the captions would
    // take it past that (English, a larger text size), the buttons show their icons alone.
    property real maximumWidth: Infinity
    readonly property bool compact: root.fullRowWidth(items) + 40 > root.maximumWidth

    // A row's width with every caption shown.
    function fullRowWidth(row) {
        let width = 0;
        let shown = 0;
        for (let i = 0; i < row.children.length; ++i) {
            const child = row.children[i];
            if (!child.visible)
                continue;
            width += child.fullWidth !== undefined ? child.fullWidth
                     : child === management ? root.fullRowWidth(child) : child.implicitWidth;
            ++shown;
        }
        return width + Math.max(0, shown - 1) * row.spacing;
    }

    implicitWidth: items.implicitWidth + 40
    implicitHeight: items.implicitHeight + 14
    radius: 8
    color: Qt.rgba(0, 0, 0, 0.7)

    component Divider: Rectangle {
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        width: 1
        height: 18
        color: Qt.rgba(1, 1, 1, 0.3)
    }

    Row {
        id: items

        anchors.centerIn: parent
        spacing: 3

        Item {
            objectName: "photoPageCounter"
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: Math.max(widest.implicitWidth, counter.implicitWidth)
            implicitHeight: counter.implicitHeight
            Accessible.role: Accessible.StaticText
            Accessible.name: counter.text

            Text {
                id: widest

                visible: false
                text: root.model.count + " / " + root.model.count
                font: counter.font
            }
            Text {
                id: counter

                anchors.centerIn: parent
                text: root.model.positionText
                color: PhotoViewerColors.white
                font.weight: Font.Medium
                FontScaled.size: 13
            }
        }
        Divider {}
        ToolbarTextButton {
            objectName: "photoViewMode"
            showsCaption: !root.compact
            anchors.verticalCenter: parent.verticalCenter
            asset: root.model.transform.viewMode === PhotoViewerModel.OriginalSize ? "" : "client_orginal_image"
            systemIcon: "arrow.down.right.and.arrow.up.left"
            caption: root.model.transform.viewMode === PhotoViewerModel.OriginalSize ? qsTr("适应") : qsTr("原图")
            help: root.model.transform.viewMode === PhotoViewerModel.OriginalSize ? qsTr("适应屏幕") : qsTr("查看原图")
            onClicked: root.model.toggleViewMode()
        }
        Divider {}
        ToolbarTextButton {
            objectName: "photoZoomOut"
            showsCaption: !root.compact
            anchors.verticalCenter: parent.verticalCenter
            asset: "client_zoom_out"
            caption: qsTr("缩小")
            help: qsTr("缩小 (按 ↓)")
            onClicked: root.model.zoomOut()
        }
        Item {
            objectName: "photoZoomControl"
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: Math.max(50, root.viewState.editingZoom ? zoomEntry.implicitWidth : zoomButton.implicitWidth)
            implicitHeight: zoomButton.implicitHeight

            AbstractButton {
                id: zoomButton

                objectName: "photoZoomPercent"
                visible: !root.viewState.editingZoom
                anchors.centerIn: parent
                focusPolicy: Qt.StrongFocus
                implicitWidth: contentItem.implicitWidth + 8
                implicitHeight: contentItem.implicitHeight + 14
                Accessible.role: Accessible.Button
                Accessible.name: root.model.transform.zoomPercentText
                onClicked: {
                    root.viewState.beginZoomEditing();
                    zoomField.forceActiveFocus();
                }

                contentItem: Text {
                    text: root.model.transform.zoomPercentText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: PhotoViewerColors.white
                    font.weight: Font.Medium
                    FontScaled.size: 13
                }
                background: Rectangle {
                    color: "transparent"
                    radius: 4
                    border.width: zoomButton.visualFocus ? 1 : 0
                    border.color: PhotoViewerColors.accent
                }
            }
            Row {
                id: zoomEntry

                visible: root.viewState.editingZoom
                anchors.centerIn: parent
                spacing: 1

                TextField {
                    id: zoomField

                    // The entry ended: the field gives the keys back (hidden, it kept them).
                    readonly property bool editing: root.viewState.editingZoom

                    objectName: "photoZoomField"
                    width: 34
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.viewState.zoomInput
                    horizontalAlignment: TextInput.AlignRight
                    color: PhotoViewerColors.white
                    padding: 0
                    background: null
                    font.weight: Font.Medium
                    FontScaled.size: 13
                    Accessible.name: qsTr("缩放比例")
                    onTextEdited: root.viewState.zoomInput = text
                    onAccepted: root.viewState.commitZoomInput()
                    onActiveFocusChanged: {
                        if (!activeFocus)
                            root.viewState.endZoomEditing();
                    }
                    onEditingChanged: {
                        if (!editing && activeFocus)
                            focus = false;
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "%"
                    color: PhotoViewerColors.white
                    font.weight: Font.Medium
                    FontScaled.size: 13
                }
            }
        }
        ToolbarTextButton {
            objectName: "photoZoomIn"
            showsCaption: !root.compact
            anchors.verticalCenter: parent.verticalCenter
            asset: "client_zoom_in"
            caption: qsTr("放大")
            help: qsTr("放大 (按 ↑)")
            onClicked: root.model.zoomIn()
        }
        Divider {}
        ToolbarTextButton {
            objectName: "photoRotate"
            showsCaption: !root.compact
            anchors.verticalCenter: parent.verticalCenter
            asset: "client_refresh"
            caption: qsTr("旋转")
            help: qsTr("旋转")
            onClicked: root.viewState.rotate()
        }
        Divider {}
        ToolbarTextButton {
            objectName: "photoDownload"
            showsCaption: !root.compact
            anchors.verticalCenter: parent.verticalCenter
            asset: "client_download"
            caption: qsTr("下载")
            help: qsTr("下载图片")
            onClicked: root.model.downloadCurrent()
        }
        Divider {}
        ToolbarTextButton {
            objectName: "photoSlideshow"
            showsCaption: !root.compact
            anchors.verticalCenter: parent.verticalCenter
            asset: root.model.isSlideshow ? "client_pause" : "client_play"
            caption: root.model.isSlideshow ? qsTr("停止") : qsTr("播放")
            help: qsTr("幻灯片播放")
            active: root.model.isSlideshow
            onClicked: root.model.isSlideshow ? root.model.stopSlideshow() : root.model.startSlideshow()
        }
        Divider {}
        Row {
            id: management

            objectName: "photoManagement"
            visible: !root.model.isSharedMode
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3

            ToolbarTextButton {
                objectName: "photoShare"
                showsCaption: !root.compact
                anchors.verticalCenter: parent.verticalCenter
                asset: "client_share"
                caption: qsTr("分享")
                help: qsTr("分享")
                onClicked: root.viewState.share()
            }
            Divider {}
            ToolbarTextButton {
                objectName: "photoInfo"
                showsCaption: !root.compact
                anchors.verticalCenter: parent.verticalCenter
                asset: "client_info"
                caption: qsTr("属性")
                help: qsTr("属性")
                onClicked: root.viewState.openInfo()
            }
            Divider {}
            ToolbarTextButton {
                objectName: "photoStar"
                showsCaption: !root.compact
                anchors.verticalCenter: parent.verticalCenter
                asset: root.model.isStarred ? "client_star_cancel" : "client_star"
                caption: qsTr("星标")
                help: root.model.isStarred ? qsTr("取消星标") : qsTr("添加星标")
                tint: root.model.isStarred ? PhotoViewerColors.yellow : PhotoViewerColors.white
                onClicked: root.model.toggleStar()
            }
            Divider {}
            ToolbarTextButton {
                objectName: "photoDelete"
                showsCaption: !root.compact
                anchors.verticalCenter: parent.verticalCenter
                asset: "client_delete"
                caption: qsTr("删除")
                help: qsTr("删除")
                destructive: true
                onClicked: root.viewState.openDeleteConfirm()
            }
            Divider {}
        }
        ToolbarTextButton {
            objectName: "photoThumbnails"
            showsCaption: !root.compact
            anchors.verticalCenter: parent.verticalCenter
            asset: "client_thumbnail_mode"
            caption: qsTr("缩略图")
            help: root.viewState.showThumbnails ? qsTr("隐藏缩略图栏") : qsTr("显示缩略图栏")
            onClicked: root.viewState.toggleThumbnails()
        }
        Divider {}
        ToolbarTextButton {
            objectName: "photoGridButton"
            showsCaption: !root.compact
            anchors.verticalCenter: parent.verticalCenter
            asset: "client_grid_mode"
            caption: qsTr("网格")
            help: qsTr("缩略图铺满窗口")
            onClicked: root.viewState.showGrid = true
        }
    }
}
