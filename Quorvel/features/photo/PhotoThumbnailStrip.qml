import QtQuick
import Quorvel

// The thumbnail strip under the toolbar: a lazy row of square thumbnails, the shown one
// marked, raised and kept centred; a click shows that photo. At most `slotCount` cells wide.
Rectangle {
    id: root

    required property PhotoViewerModel model
    property int slotCount: 5
    property real stripWidth: 0

    implicitWidth: list.width + 24
    implicitHeight: list.height + 6
    radius: 8
    color: Qt.rgba(0, 0, 0, 0.7)
    Accessible.role: Accessible.List
    Accessible.name: qsTr("缩略图")

    ListView {
        id: list

        objectName: "photoStripList"
        anchors.centerIn: parent
        width: Math.min(root.slotCount * 56, root.stripWidth)
        height: 60
        orientation: ListView.Horizontal
        spacing: 8
        leftMargin: 7
        rightMargin: 7
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.model.count
        currentIndex: root.model.index
        highlightFollowsCurrentItem: false
        Component.onCompleted: positionViewAtIndex(root.model.index, ListView.Center)

        Connections {
            target: root.model
            function onIndexChanged() {
                list.positionViewAtIndex(root.model.index, ListView.Center);
            }
        }

        // qmllint disable unqualified
        delegate: Item {
            id: cell

            required property int index
            readonly property bool current: index === root.model.index
            readonly property string source: root.model.thumbSerial >= 0 ? root.model.thumbnailSource(index) : ""

            objectName: "photoStripCell" + index
            width: 48
            height: 60
            Accessible.role: Accessible.Button
            Accessible.name: root.model.itemName(index)
            Accessible.onPressAction: root.model.select(cell.index)
            Component.onCompleted: {
                root.model.requestThumbnail(index);
                root.model.requestMoreIfNeeded(index);
            }

            Rectangle {
                anchors.centerIn: parent
                width: 48
                height: 48
                radius: 6
                clip: true
                color: Qt.rgba(0.5, 0.5, 0.5, 0.3)
                scale: cell.current ? 1.15 : 1.0

                Behavior on scale {
                    NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
                }

                SystemSymbol {
                    visible: cell.source.length === 0
                    anchors.centerIn: parent
                    name: "photo"
                    size: 16
                    color: Qt.rgba(1, 1, 1, 0.4)
                }
                Image {
                    visible: cell.source.length > 0
                    anchors.fill: parent
                    source: cell.source
                    fillMode: Image.PreserveAspectCrop
                    smooth: true
                    asynchronous: false
                }
                Rectangle {
                    anchors.fill: parent
                    visible: !cell.current
                    color: Qt.rgba(0, 0, 0, 0.15)
                }
                Rectangle {
                    visible: cell.current
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 3
                    color: PhotoViewerColors.white
                }
                // The picture's corners outside the rounded frame, covered in the background
                // (the software renderer clips to rectangles only).
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: -4
                    radius: 10
                    color: "transparent"
                    border.width: 4
                    border.color: PhotoViewerColors.black
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 6
                    color: "transparent"
                    border.width: cell.current ? 2 : 1
                    border.color: cell.current ? PhotoViewerColors.white : Qt.rgba(0.56, 0.56, 0.58, 0.6)
                }
            }
            TapHandler {
                onTapped: root.model.select(cell.index)
            }
        }
        // qmllint enable unqualified
    }
}
