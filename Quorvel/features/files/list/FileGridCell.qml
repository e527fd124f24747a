import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `FileGridCell`: one entry as a 152-point cell of the grid: the thumbnail with the folder's
// duration badge and the rating, the name with its marks folded in, the size or time line and
// the watch progress; while the pointer is over it, a floating bar of the download, share,
// rename and more buttons. `cell` is a FileGridCell value.
Item {
    id: root

    required property var cell
    // A cut entry not yet pasted: its thumbnail at 0.45 and its name in the lighter reading
    // grey, so its texts still read at 4.5 : 1 (the whole cell at 0.45 would not).
    property bool dimmed: false

    property bool hovering: hover.hovered
    readonly property bool nameHovering: nameHover.hovered

    implicitWidth: 120
    // 152, taller where a larger text size needs it (as the grid lays its cells out).
    implicitHeight: metrics.cellHeight
    Accessible.role: Accessible.Cell
    Accessible.name: root.cell.nameText

    HoverHandler {
        id: hover
    }
    FileGridCellMetrics {
        id: metrics
    }

    function startDrag() {
        root.Drag.mimeData = root.cell.dragData();
        root.Drag.active = true;
    }
    Drag.dragType: Drag.Automatic
    Drag.supportedActions: Qt.MoveAction
    Drag.onDragFinished: root.Drag.active = false

    Rectangle {
        objectName: "cellBackground"
        anchors.fill: parent
        radius: 10
        color: root.cell.selected ? Colors.accentTint : "transparent"
    }

    Column {
        x: 6
        y: 12
        width: parent.width - 12
        spacing: 8

        Item {
            objectName: "cellThumbGroup"
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.cell.thumbSize
            height: root.cell.thumbSize

            FileThumbIcon {
                anchors.fill: parent
                thumb: root.cell.thumb
                reloadToken: root.cell.thumbnailReloadToken
                opacity: root.dimmed ? 0.45 : 1
            }

            Rectangle {
                objectName: "cellFolderDuration"
                visible: root.cell.folderDurationText.length > 0
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 2
                width: durationText.implicitWidth + 10
                height: durationText.implicitHeight + 2
                radius: height / 2
                color: Qt.rgba(0, 0, 0, 0.62)
                Text {
                    id: durationText
                    anchors.centerIn: parent
                    text: root.cell.folderDurationText
                    color: Colors.white
                    font.weight: Font.Medium
                    FontScaled.size: 9
                }
            }

            ScoreStars {
                objectName: "cellScore"
                anchors.right: parent.right
                anchors.rightMargin: 2
                anchors.top: parent.top
                anchors.topMargin: 6
                score: root.cell.score
                size: 7
            }

            DragHandler {
                target: null
                onActiveChanged: if (active) root.startDrag()
            }
        }

        Column {
            width: parent.width
            spacing: 2

            Text {
                id: nameText
                objectName: "cellName"
                width: parent.width
                text: root.cell.nameHtml(Colors.accentText, Colors.textTertiaryReadable, Colors.warningText, FontScaled.pixelSize)
                textFormat: Text.StyledText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: root.cell.nameLines
                elide: Text.ElideRight
                color: root.nameHovering ? Colors.accentText : root.dimmed ? Colors.textTertiaryReadable : Colors.textPrimary
                FontScaled.size: 12
                Accessible.role: root.cell.hasFolderNameClick ? Accessible.Button : Accessible.StaticText
                Accessible.name: root.cell.nameText

                HoverHandler {
                    id: nameHover
                }
                TapHandler {
                    enabled: root.cell.hasFolderNameClick
                    onTapped: root.cell.folderNameClick()
                }
                DragHandler {
                    target: null
                    onActiveChanged: if (active) root.startDrag()
                }
                AppHelp {
                    text: root.cell.nameTooltip
                }
            }

            Text {
                objectName: "cellSecondLine"
                visible: text.length > 0
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.cell.secondLine
                color: Colors.textTertiaryReadable
                elide: Text.ElideRight
                FontScaled.size: 10
            }

            Row {
                objectName: "cellWatchProgress"
                visible: root.cell.showsWatchProgress
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 2
                SystemSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "play.fill"
                    size: AppFontScale.scaledSize(7, AppFontScale.level)
                    color: Colors.accent
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.cell.watchText
                    color: Colors.accentText
                    FontScaled.size: 10
                }
            }
        }
    }

    // The hover bar, 3 points above the bottom edge.
    Item {
        objectName: "cellHoverBar"
        visible: root.hovering && root.cell.showsHoverBar
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 3
        width: bar.width + 6
        height: bar.height + 4

        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 1
            anchors.bottomMargin: -1
            radius: 8
            color: Qt.rgba(0, 0, 0, 0.10)
        }
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: Colors.surface
            border.width: 0.5
            border.color: Colors.outline
        }
        Row {
            id: bar
            anchors.centerIn: parent
            RowActionButton {
                objectName: "cellDownload"
                iconName: "client_download"
                help: "下载"
                onClicked: root.cell.download()
            }
            RowActionButton {
                objectName: "cellShare"
                iconName: "client_share"
                help: "分享"
                onClicked: root.cell.share()
            }
            RowActionButton {
                objectName: "cellRename"
                iconName: "client_rename"
                help: "重命名"
                onClicked: root.cell.rename()
            }
            RowMoreButton {
                objectName: "cellMore"
                onClicked: root.cell.more()
            }
        }
    }
}
