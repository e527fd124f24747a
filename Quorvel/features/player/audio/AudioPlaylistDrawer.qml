import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The play list drawer: every item with its type and size, the playing one marked and kept in
// the middle; a click plays the item and closes the drawer.
AudioDrawer {
    id: root

    required property AudioPlayerModel model
    required property AudioPlayerViewState viewState

    objectName: "audioPlaylistDrawer"
    open: root.viewState.showPlaylist
    title: qsTr("播放列表")
    onCloseRequested: root.viewState.showPlaylist = false
    onOpenChanged: if (open) list.centreCurrent()

    headerExtra: Text {
        objectName: "audioPlaylistCount"
        text: (root.viewState.revision >= 0 ? root.viewState.playlistCountText() : "")
        color: Qt.rgba(1, 1, 1, 0.7)
        FontScaled.size: 13
    }

    ListView {
        id: list

        objectName: "audioPlaylist"
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        clip: true
        spacing: 4
        model: root.model.itemCount
        currentIndex: root.model.currentIndex
        keyNavigationEnabled: true
        activeFocusOnTab: true
        highlightFollowsCurrentItem: false
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
        Accessible.name: qsTr("播放列表")
        Keys.onReturnPressed: root.viewState.choosePlaylistItem(list.currentIndex)

        function centreCurrent() {
            const i = root.model.currentIndex
            if (i >= 0 && i < count)
                positionViewAtIndex(i, ListView.Center)
        }
        Connections {
            target: root.model
            function onCurrentIndexChanged() { if (root.open) list.centreCurrent() }
        }

        // qmllint disable unqualified
        delegate: Rectangle {
            id: row

            required property int index
            readonly property bool current: index === root.model.currentIndex

            width: list.width
            height: 56
            radius: 10
            color: current ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
            border.width: list.activeFocus && ListView.isCurrentItem ? 1 : 0
            border.color: "white"
            Accessible.role: Accessible.ListItem
            Accessible.name: name.text

            Row {
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12

                Rectangle {
                    width: 40; height: 40; radius: 8
                    color: Qt.rgba(1, 1, 1, 0.06)
                    ClientIcon {
                        anchors.centerIn: parent
                        asset: row.current ? "client_audio_player_play_padded" : "client_audio_music_list_note"
                        size: row.current ? 40 : 17
                        color: row.current ? Qt.rgba(192 / 255, 108 / 255, 240 / 255, 1) : Qt.rgba(1, 1, 1, 0.4)
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        id: name
                        width: list.width - 90
                        elide: Text.ElideRight
                        text: (root.viewState.revision >= 0 ? root.viewState.playlistItemName(row.index) : "")
                        color: row.current ? "white" : Qt.rgba(1, 1, 1, 0.8)
                        font.weight: row.current ? Font.DemiBold : Font.Normal
                        FontScaled.size: 14
                    }
                    Text {
                        text: (root.viewState.revision >= 0 ? root.viewState.playlistItemDetail(row.index) : "")
                        color: Qt.rgba(1, 1, 1, 0.7)
                        FontScaled.size: 11
                    }
                }
            }
            MouseArea { anchors.fill: parent; onClicked: root.viewState.choosePlaylistItem(row.index) }
        }
        // qmllint enable unqualified
    }
}
