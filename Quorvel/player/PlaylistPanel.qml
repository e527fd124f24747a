import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// Delegates read this file's ids, which the linter does not follow.
// qmllint disable unqualified
// qmllint disable deferred-property-id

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

    // The covers' placeholders, made by the rows only while their picture is missing.
    Component {
        id: coverSpinner
        SmallSpinner {
            objectName: "playlistCoverSpinner"
            width: 16; height: 16
            Accessible.ignored: true
        }
    }
    Component {
        id: coverIcon
        ClientIcon {
            asset: "client_video_play_list"
            size: AppFontScale.scaledSize(15, AppFontScale.level)
            color: Qt.rgba(1, 1, 1, 0.25)
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)
        z: 2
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
                color: Qt.rgba(1, 1, 1, 0.4)
                FontScaled.size: 11
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Rectangle { width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.1) }

        Text {
            objectName: "playlistEmpty"
            visible: playlist.count === 0
            width: parent.width
            topPadding: 32; bottomPadding: 32
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("暂无选集")
            color: Qt.rgba(1, 1, 1, 0.4)
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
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
            // One pointer watch and one focus ring for the whole list, not one per row: the row
            // under the pointer (-1 when none) and the row holding the keyboard focus.
            readonly property int hoveredIndex: listHover.hovered
                                                ? list.indexAt(listHover.point.position.x + list.contentX,
                                                               listHover.point.position.y + list.contentY)
                                                : -1
            property Item focusRow: null
            HoverHandler { id: listHover }
            TapHandler {
                onTapped: (point) => {
                    const index = list.indexAt(point.position.x + list.contentX, point.position.y + list.contentY);
                    if (index >= 0)
                        playlist.play(index);
                }
            }
            Rectangle {
                parent: list.contentItem
                z: 1
                visible: list.focusRow !== null && list.focusRow.activeFocus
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
            // The row with its cover, badge, bars and texts is one painted picture that scrolling
            // only copies; the cover's placeholder lies above it.
            delegate: RowCanvas {
                id: row
                required property int index
                required property string name
                required property string sizeText
                required property string watchedText
                required property real watchedShare
                required property string durationText
                required property url coverURL
                readonly property bool current: index === playlist.currentIndex
                objectName: "playlistRow" + index
                width: list.width
                height: 8 + 56 + 8 + (index < list.count - 1 ? 1 : 0)
                fill: row.current ? Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.08)
                                  : list.hoveredIndex === row.index ? Qt.rgba(1, 1, 1, 0.05) : "transparent"
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: row.name
                Accessible.onPressAction: playlist.play(row.index)
                Keys.onSpacePressed: playlist.play(row.index)
                Keys.onReturnPressed: playlist.play(row.index)
                onActiveFocusChanged: {
                    if (row.activeFocus)
                        list.focusRow = row;
                    else if (list.focusRow === row)
                        list.focusRow = null;
                }
                ListView.onPooled: {
                    if (list.focusRow === row)
                        list.focusRow = null;
                }
                RowBox {
                    objectName: "playlistMarker"
                    visible: row.current
                    width: 3; height: 72
                    color: Colors.accent
                }
                // The cover's parts lie straight in the row (no item around them to watch).
                RowBox {
                    id: thumb
                    x: 13; y: 8
                    width: 90; height: 56
                    radius: 6
                    color: Qt.rgba(1, 1, 1, 0.08)
                }
                CachedThumbImage {
                    id: cover
                    x: thumb.x; y: thumb.y
                    width: thumb.width; height: thumb.height
                    cornerRadius: 6
                    url: row.coverURL
                    visible: String(row.coverURL) !== ""
                }
                RowBox {
                    objectName: "playlistBadge"
                    visible: row.durationText !== ""
                    anchors { right: thumb.right; bottom: thumb.bottom; margins: 4 }
                    width: badgeText.implicitWidth + 8
                    height: badgeText.implicitHeight + 3
                    radius: 3
                    color: Qt.rgba(0, 0, 0, 0.65)
                    RowText {
                        id: badgeText
                        anchors.centerIn: parent
                        width: implicitWidth
                        text: row.durationText
                        color: Colors.white
                        font.weight: Font.Medium
                        font.family: "monospace"
                        FontScaled.size: 9
                    }
                }
                RowBox {
                    objectName: "playlistWatchedBar"
                    visible: row.watchedShare > 0
                    x: thumb.x
                    anchors.bottom: thumb.bottom
                    width: thumb.width * Math.min(1, Math.max(0, row.watchedShare))
                    height: 2.5
                    color: Colors.accent
                }
                // The placeholder is made only while there is no picture: a spinner once the
                // cover has been loading for a moment (a cover that comes at once makes none),
                // else the list icon.
                Loader {
                    anchors.centerIn: thumb
                    active: !cover.hasImage && (!cover.loading || cover.loadingLong)
                    sourceComponent: cover.loading ? coverSpinner : coverIcon
                }
                RowText {
                    id: nameText
                    objectName: "playlistName"
                    x: 113
                    width: row.width - x - 12
                    y: (72 - height - 5 - sizeLabel.height) / 2
                    text: row.name
                    maximumLineCount: 2
                    wrapMode: Text.WrapAnywhere
                    elide: Text.ElideRight
                    color: row.current ? Colors.accent : Qt.rgba(1, 1, 1, 0.9)
                    font.weight: row.current ? Font.DemiBold : Font.Normal
                    FontScaled.size: 12
                }
                RowText {
                    id: sizeLabel
                    x: 113
                    anchors.top: nameText.bottom
                    anchors.topMargin: 5
                    width: row.sizeText !== "" ? implicitWidth : 0
                    text: row.sizeText
                    color: Qt.rgba(1, 1, 1, 0.4)
                    FontScaled.size: 10
                }
                RowText {
                    id: separator
                    visible: row.watchedText !== ""
                    anchors.left: sizeLabel.right
                    anchors.leftMargin: sizeLabel.width > 0 ? 6 : 0
                    anchors.top: sizeLabel.top
                    width: implicitWidth
                    text: "|"
                    color: Qt.rgba(1, 1, 1, 0.2)
                    FontScaled.size: 10
                }
                RowText {
                    objectName: "playlistWatched"
                    visible: row.watchedText !== ""
                    anchors.left: separator.right
                    anchors.leftMargin: 6
                    anchors.top: sizeLabel.top
                    width: implicitWidth
                    text: row.watchedText
                    color: row.current ? Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.9) : Qt.rgba(1, 1, 1, 0.4)
                    FontScaled.size: 10
                }
                RowBox {
                    objectName: "playlistDivider"
                    visible: row.index < list.count - 1
                    x: 113; y: 72
                    width: row.width - 113
                    height: 1
                    color: Qt.rgba(1, 1, 1, 0.06)
                }
            }
        }
    }
}
