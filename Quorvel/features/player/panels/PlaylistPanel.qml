import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Quorvel

// `PlaylistPanel`: the media list of the playing file's folder beside the picture, 360 points
// wide: cover with running time and watched bar, name, size and share watched per entry; the
// playing entry marked and scrolled to the middle when the panel comes on screen; a click plays
// the entry and closes the panel.
Item {
    id: root

    required property VideoPlayerModel model

    implicitWidth: 360
    implicitHeight: 600
    width: 360

    PlaylistPanelState {
        id: playlist
        model: root.model
    }

    // The covers' placeholders, made by the rows only while their picture is missing, centred
    // on the cover.
    Component {
        id: coverSpinner
        Item {
            SmallSpinner {
                objectName: "playlistCoverSpinner"
                anchors.centerIn: parent
                width: 16; height: 16
                Accessible.ignored: true
            }
        }
    }
    Component {
        id: coverIcon
        Item {
            ClientIcon {
                anchors.centerIn: parent
                asset: "client_video_play_list"
                size: AppFontScale.scaledSize(15, AppFontScale.level)
                color: Qt.rgba(1, 1, 1, 0.25)
            }
        }
    }

    // The outline, rounded at its corners: its ends are one rounded rectangle cut to them, its
    // sides are filled in short pieces (see PlaylistPanelSides).
    Item {
        id: outlineTop
        z: 2
        width: parent.width
        height: Math.min(11, parent.height)
        clip: true
        Rectangle {
            id: outline
            width: parent.width
            height: root.height
            radius: 10
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.12)
        }
    }
    Item {
        z: 2
        y: parent.height - height
        width: parent.width
        height: outlineTop.height
        clip: true
        Rectangle {
            y: -parent.y
            width: parent.width
            height: root.height
            radius: outline.radius
            color: "transparent"
            border.width: 1
            border.color: outline.border.color
        }
    }
    PlaylistPanelSides {
        z: 2
        y: outlineTop.height
        width: parent.width
        height: Math.max(0, parent.height - 2 * outlineTop.height)
        color: outline.border.color
    }

    Column {
        id: column
        anchors.fill: parent
        clip: true

        Item {
            width: parent.width
            height: 14 + title.implicitHeight + 10
            Text {
                id: title
                objectName: "playlistTitle"
                x: 16; y: 14
                text: qsTr("选集")
                color: Qt.rgba(1, 1, 1, 0.5)
                font.weight: Font.DemiBold
                FontScaled.size: 12
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "playlistCount"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.baseline: title.baseline
                visible: playlist.count > 0
                text: playlist.countText
                color: Qt.rgba(1, 1, 1, 0.7)
                FontScaled.size: 11
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Rectangle { width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.1) }

        // The hint is made only for an empty list.
        Loader {
            width: parent.width
            active: playlist.count === 0
            visible: active
            sourceComponent: Text {
                objectName: "playlistEmpty"
                topPadding: 32; bottomPadding: 32
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("暂无选集")
                color: Qt.rgba(1, 1, 1, 0.7)
                FontScaled.size: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        ListView {
            id: list
            objectName: "playlistList"
            visible: playlist.count > 0
            width: parent.width
            height: parent.height - y - 8
            clip: true
            model: playlist
            boundsBehavior: Flickable.StopAtBounds
            reuseItems: true
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            // One pointer watch, one focus ring and one key handler for the whole list, not one
            // per row: the row under the pointer (-1 when none) and the row holding the keyboard
            // focus (keys a row does not take come up to the list).
            readonly property int hoveredIndex: listHover.hovered
                                                ? list.indexAt(listHover.point.position.x + list.contentX,
                                                               listHover.point.position.y + list.contentY)
                                                : -1
            readonly property PlaylistRowFace focusRow: {
                const row = Window.activeFocusItem as PlaylistRowFace;
                return row && row.parent === list.contentItem ? row : null;
            }
            HoverHandler { id: listHover }
            TapHandler {
                onTapped: (point) => {
                    const index = list.indexAt(point.position.x + list.contentX, point.position.y + list.contentY);
                    if (index >= 0)
                        playlist.play(index);
                }
            }
            function playFocused(event) {
                if (list.focusRow)
                    playlist.play(list.indexAt(list.focusRow.x, list.focusRow.y + 1));
                else
                    event.accepted = false;
            }
            Keys.onSpacePressed: (event) => list.playFocused(event)
            Keys.onReturnPressed: (event) => list.playFocused(event)
            Rectangle {
                parent: list.contentItem
                z: 1
                visible: list.focusRow !== null
                x: list.focusRow ? list.focusRow.x : 0
                y: list.focusRow ? list.focusRow.y : 0
                width: list.focusRow ? list.focusRow.width : 0
                height: list.focusRow ? list.focusRow.height : 0
                color: "transparent"
                border.width: 1
                border.color: Colors.white
            }
            // The playing row to the middle once, when the list first has its height: placed
            // earlier, the rows would be laid out for a list of no height and then again. A row
            // in the first half of the list is already as central as the list can put it.
            property bool placed: false
            function placeCurrent() {
                if (list.placed || list.height <= 0)
                    return;
                list.placed = true;
                const index = playlist.currentIndex;
                if (index >= 0 && (index + 0.5) * 73 > list.height / 2)
                    list.positionViewAtIndex(index, ListView.Center);
            }
            Component.onCompleted: list.placeCurrent()
            onHeightChanged: list.placeCurrent()
            // Each row is one painted face made from its data (name, texts, cover and marks); the
            // cover's placeholder lies above it while the picture is missing.
            // qmllint disable unqualified
            delegate: PlaylistRowFace {
                id: row
                required property int index
                required name
                required sizeText
                required watchedText
                required watchedShare
                required durationText
                required coverURL
                objectName: "playlistRow" + index
                width: list.width
                current: index === playlist.currentIndex
                hovered: list.hoveredIndex === index
                divider: index < list.count - 1
                accent: Colors.accent
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: row.name
                Accessible.onPressAction: playlist.play(row.index)
                ListView.onPooled: row.visible = false
                ListView.onReused: row.visible = true
                FocusFrame { anchors.margins: 2 }
                // The placeholder is made only while there is no picture: a spinner once the
                // cover has been loading for a moment (a cover that comes at once makes none),
                // else the list icon.
                // Over the cover.
                Loader {
                    x: 13; y: 8
                    width: 90; height: 56
                    active: !row.hasImage && (!row.loading || row.loadingLong)
                    sourceComponent: row.loading ? coverSpinner : coverIcon
                }
            }
            // qmllint enable unqualified
        }
    }
}
