import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `WatchFileGridCover`: the 3:4 cover of one file in an entry's file grid: the file's picture
// (still, never animated) over a grey rounded ground with the 3:4 placeholder artwork ("music.note"
// without it), the play length at the bottom-right and, while the pointer is over it, a dark veil
// with a play circle in the middle and a delete button ("删除") at the top-right. Clicks elsewhere
// on the cover belong to the cell around it (its menu, its click).
Item {
    id: root

    property url coverUrl: ""
    // The cell's width (the height follows at 4:3); below 0 the cover takes its parent's width.
    property real fixedWidth: -1
    property string durationText: ""
    readonly property bool hovering: hover.hovered

    signal play()
    signal deleteRequested()

    width: root.fixedWidth >= 0 ? root.fixedWidth : (parent ? parent.width : 0)
    height: root.width * 4 / 3
    implicitWidth: root.fixedWidth >= 0 ? root.fixedWidth : 0
    implicitHeight: root.height
    clip: true

    HoverHandler { id: hover }

    CoverBackdrop {
        anchors.fill: parent
        radius: 8
        fill: Qt.rgba(Colors.textTertiary.r, Colors.textTertiary.g, Colors.textTertiary.b, 0.12)
        artwork: cover.hasImage ? "" : "my_watch_default_thumbnail_vertical_3_4"
        symbol: cover.hasImage ? "" : "music.note"
        symbolSize: AppFontScale.scaledSize(30, AppFontScale.level)
        symbolColor: Colors.textSecondary
    }
    CachedThumbImage {
        id: cover
        objectName: "watchFileGridImage"
        anchors.fill: parent
        cornerRadius: 8
        url: root.coverUrl
        visible: root.coverUrl != ""
    }
    CoverBadge {
        objectName: "watchFileGridDuration"
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        anchors.margins: 6
        visible: root.durationText.length > 0
        text: root.durationText
        horizontalPadding: 5
        verticalPadding: 2
        radius: 4
        fill: Qt.rgba(0, 0, 0, 0.6)
        color: Colors.white
        font.weight: Font.Medium
        FontScaled.size: 10
    }
    Loader {
        anchors.fill: parent
        active: root.hovering
        // qmllint disable unqualified
        sourceComponent: Item {
            objectName: "watchFileGridHover"
            Rectangle { anchors.fill: parent; radius: 8; color: Qt.rgba(0, 0, 0, 0.4) }
            AbstractButton {
                id: playButton
                objectName: "watchFileGridPlay"
                anchors.centerIn: parent
                implicitWidth: 38
                implicitHeight: 38
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("播放")
                onClicked: root.play()
                background: Rectangle {
                    radius: 19
                    color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.92)
                    border.width: playButton.visualFocus ? 2 : 0
                    border.color: Colors.white
                }
                contentItem: Item { ClientIcon { anchors.centerIn: parent; asset: "client_play"; size: 15; color: Colors.white } }
            }
            AbstractButton {
                id: deleteButton
                objectName: "watchFileGridDelete"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 8
                implicitWidth: 28
                implicitHeight: 28
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("删除")
                onClicked: root.deleteRequested()
                background: Item {
                    // A soft shadow one point down, under the white tile.
                    Rectangle { x: -1; y: 0; width: parent.width + 2; height: parent.height + 2; radius: 7; color: Qt.rgba(0, 0, 0, 0.08) }
                    Rectangle { y: 1; width: parent.width; height: parent.height; radius: 6; color: Qt.rgba(0, 0, 0, 0.16) }
                    Rectangle {
                        anchors.fill: parent
                        radius: 6
                        color: Colors.white
                        border.width: deleteButton.visualFocus ? 2 : 0
                        border.color: Colors.accent
                    }
                }
                contentItem: Item { ClientIcon { anchors.centerIn: parent; asset: "client_delete"; size: 15; color: Colors.red } }
                AppHelp { text: qsTr("删除") }
            }
        }
        // qmllint enable unqualified
    }
}
