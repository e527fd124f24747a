import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The grid over the whole window: a lazy sheet of the photos' thumbnails, the shown one
// framed; a click shows that photo and closes the grid, as do the close button and Esc.
Rectangle {
    id: root

    required property PhotoViewerModel model
    required property PhotoViewerViewState viewState

    color: PhotoViewerColors.black

    GridView {
        id: grid

        objectName: "photoGridView"
        readonly property int columns: Math.max(1, Math.floor((width + 10) / (120 + 10)))

        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 34
        anchors.bottomMargin: 16
        clip: true
        cellWidth: Math.min(170 + 10, Math.floor((width + 10) / columns))
        cellHeight: cellWidth
        model: root.visible ? root.model.count : 0
        ScrollBar.vertical: ScrollBar {}
        onCountChanged: if (count > 0) positionViewAtIndex(root.model.index, GridView.Center)
        Accessible.role: Accessible.List
        Accessible.name: qsTr("网格")

        // qmllint disable unqualified
        delegate: Item {
            id: cell

            required property int index
            readonly property bool current: index === root.model.index
            readonly property string source: root.model.thumbSerial >= 0 ? root.model.thumbnailSource(index) : ""

            objectName: "photoGridCell" + index
            width: grid.cellWidth
            height: grid.cellHeight
            Accessible.role: Accessible.Button
            Accessible.name: root.model.itemName(index)
            Accessible.onPressAction: cell.choose()
            Component.onCompleted: {
                root.model.requestThumbnail(index);
                root.model.requestMoreIfNeeded(index);
            }

            Rectangle {
                anchors.fill: parent
                anchors.margins: 5
                radius: 8
                clip: true
                color: Qt.rgba(0.5, 0.5, 0.5, 0.18)

                SystemSymbol {
                    visible: cell.source.length === 0
                    anchors.centerIn: parent
                    name: "photo"
                    size: AppFontScale.scaledSize(22, AppFontScale.level)
                    color: Qt.rgba(1, 1, 1, 0.4)
                }
                Image {
                    visible: cell.source.length > 0
                    anchors.fill: parent
                    source: cell.source
                    fillMode: Image.PreserveAspectCrop
                    smooth: true
                }
                // The picture's corners outside the rounded frame, covered in the background
                // (the software renderer clips to rectangles only).
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: -4
                    radius: 12
                    color: "transparent"
                    border.width: 4
                    border.color: PhotoViewerColors.black
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    color: "transparent"
                    border.width: cell.current ? 3 : 1
                    border.color: cell.current ? PhotoViewerColors.white : Qt.rgba(1, 1, 1, 0.12)
                }
            }
            // Shows the photo and closes the grid on it.
            function choose() {
                root.model.select(cell.index);
                root.viewState.showGrid = false;
            }

            TapHandler {
                onTapped: cell.choose()
            }
        }
        // qmllint enable unqualified
    }

    AbstractButton {
        objectName: "photoGridClose"
        anchors.right: parent.right
        anchors.rightMargin: 16
        y: 4
        focusPolicy: Qt.StrongFocus
        implicitWidth: contentItem.implicitWidth + 24
        implicitHeight: contentItem.implicitHeight + 10
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("关闭网格（ESC）")
        onClicked: root.viewState.showGrid = false

        background: Rectangle {
            radius: height / 2
            color: Qt.rgba(0, 0, 0, 0.75)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.3)
        }
        contentItem: Item {
            implicitWidth: children[0].implicitWidth
            implicitHeight: children[0].implicitHeight

            Row {
                anchors.centerIn: parent
                spacing: 5

                SystemSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "xmark"
                    size: AppFontScale.scaledSize(11, AppFontScale.level)
                    color: PhotoViewerColors.white
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("关闭")
                    color: PhotoViewerColors.white
                    font.weight: Font.Medium
                    FontScaled.size: 12
                }
            }
        }

        AppHelp {
            text: qsTr("关闭网格（ESC）")
        }
    }
}
