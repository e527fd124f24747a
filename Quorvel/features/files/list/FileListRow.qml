import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `FileListRow`: one entry as a 48-point row of the list: the name column (checkbox, thumbnail,
// name, marks, labels, video duration, watch progress) and the size, time, star time, location
// and receive-status columns; while the pointer is over the row, the download, share, rename
// and more buttons over the end of the name column. `row` is the FileListRowObject of the
// row's place in the list: every text comes from it and every action goes back through it.
// Parts most rows do not show (checkbox, marks, progress, the optional columns, the hover
// buttons) are made only while shown: a row entering the list's window rebinds only what it
// draws.
Item {
    id: root

    required property FileListRowObject row
    // A cut entry not yet pasted: its thumbnail at 0.45 and its name in the lighter reading
    // grey, so its texts still read at 4.5 : 1 (the whole row at 0.45 would not).
    property bool dimmed: false

    property bool hovering: hover.hovered
    readonly property bool nameHovering: nameHover.hovered

    implicitWidth: 900
    implicitHeight: 48
    Accessible.role: Accessible.Row
    Accessible.name: root.row.nameText

    HoverHandler {
        id: hover
    }

    // Starts a drag of the row's payload (the thumbnail and the name are its handles).
    function startDrag() {
        root.Drag.mimeData = root.row.dragData();
        root.Drag.active = true;
    }
    Drag.dragType: Drag.Automatic
    Drag.supportedActions: Qt.MoveAction
    Drag.onDragFinished: root.Drag.active = false

    Row {
        id: columns
        x: 16
        width: parent.width - 32
        height: parent.height
        // The fixed columns the row has, and how many of them fit beside the name (a narrow
        // pane drops them from the right, as its header does).
        readonly property int starTimeIndex: 2
        readonly property int locationIndex: root.row.showStarTime ? 3 : 2
        readonly property int receiveIndex: columns.locationIndex + (root.row.showLocation ? 1 : 0)
        readonly property int fitting: root.row.fittingColumns(columns.width, root.row.showStarTime, root.row.showLocation,
                                                               root.row.showReceiveStatus)

        // The name column takes what the fixed columns leave and clips what does not fit.
        Item {
            id: nameColumn
            objectName: "rowNameColumn"
            width: Math.max(0, columns.width - (sizeColumn.visible ? sizeColumn.width : 0)
                            - (timeColumn.visible ? timeColumn.width : 0)
                            - (starTimeColumn.visible ? starTimeColumn.width : 0)
                            - (locationColumn.visible ? locationColumn.width : 0)
                            - (receiveColumn.visible ? receiveColumn.width : 0))
            height: parent.height
            // Clipped only when the marks after the name overflow it (the name elides itself).
            clip: nameRow.width > width

            Row {
                id: nameRow
                height: parent.height
                spacing: 8

                // The parts made only while shown (and the label chips) read `root` from their own
                // components, which the linter does not follow.
                // qmllint disable unqualified
                Loader {
                    active: root.row.showSelectionCheckbox
                    visible: active
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: PCCheckbox {
                        objectName: "rowCheckbox"
                        checked: root.row.selected
                        accessibleName: qsTr(root.row.checkboxTooltip)
                        onClicked: root.row.toggleSelection()
                        AppHelp {
                            text: qsTr(root.row.checkboxTooltip)
                        }
                    }
                }

                FileThumbIcon {
                    id: thumbIcon
                    objectName: "rowThumb"
                    anchors.verticalCenter: parent.verticalCenter
                    thumb: root.row.thumb
                    reloadToken: root.row.thumbnailReloadToken
                    opacity: root.dimmed ? 0.45 : 1

                    DragHandler {
                        target: null
                        onActiveChanged: if (active) root.startDrag()
                    }
                }

                Text {
                    id: nameText
                    objectName: "rowName"
                    anchors.verticalCenter: parent.verticalCenter
                    // The marks after it take their room first, down to 40 points of name; in a
                    // column narrower still the marks go past its end, clipped.
                    readonly property real room: Math.max(Math.min(implicitWidth, 40),
                                                          nameColumn.width - x - 8 - (marks.width > 0 ? marks.width + nameRow.spacing : 0))
                    // The marked name is wider than the plain one (its keyword is bold): the
                    // label takes the wider of the two, so a name that fits is never cut.
                    width: Math.max(0, Math.min(root.row.hasHighlight ? Math.max(implicitWidth, markedWidth.implicitWidth)
                                                                      : implicitWidth, room))
                    text: root.row.nameText
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    readonly property color shownColor: root.nameHovering ? Colors.accent
                                                        : root.dimmed ? Colors.textTertiaryReadable : Colors.textPrimary
                    color: root.row.hasHighlight ? "transparent" : shownColor
                    FontScaled.size: 13
                    Accessible.role: root.row.hasFolderNameClick ? Accessible.Button : Accessible.StaticText
                    Accessible.name: root.row.nameText

                    // The keyword marked in the name; the plain name below keeps the eliding.
                    // The marked name's own width, measured apart from the shown one (whose
                    // width follows the label's).
                    Text {
                        id: markedWidth
                        visible: false
                        text: highlightedName.text
                        textFormat: Text.StyledText
                        font: parent.font
                    }
                    Text {
                        id: highlightedName
                        objectName: "rowNameHighlighted"
                        anchors.fill: parent
                        visible: root.row.hasHighlight
                        text: root.row.hasHighlight ? root.row.nameHtml(Colors.accentText) : ""
                        textFormat: Text.StyledText
                        elide: Text.ElideRight
                        color: nameText.shownColor
                        font: parent.font
                        Accessible.ignored: true
                    }

                    HoverHandler {
                        id: nameHover
                    }
                    TapHandler {
                        enabled: root.row.hasFolderNameClick
                        onTapped: root.row.folderNameClick()
                    }
                    DragHandler {
                        target: null
                        onActiveChanged: if (active) root.startDrag()
                    }
                    AppHelp {
                        text: root.row.nameTooltip
                    }
                }

                // The marks after the name: the name is cut to leave them room.
                Row {
                    id: marks
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8

                    Loader {
                        active: root.row.isStarred
                        visible: active
                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: SystemSymbol {
                            objectName: "rowStar"
                            name: "star.fill"
                            size: AppFontScale.scaledSize(11, AppFontScale.level)
                            color: Colors.warning
                        }
                    }

                    Loader {
                        active: root.row.score > 0
                        visible: active
                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: ScoreStars {
                            score: root.row.score
                            size: 10
                        }
                    }

                    Loader {
                        active: root.row.hasRemark
                        visible: active
                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: AbstractButton {
                            objectName: "rowRemark"
                            implicitWidth: 11
                            implicitHeight: 11
                            Accessible.role: Accessible.Button
                            Accessible.name: qsTr("查看/编辑备注")
                            onClicked: root.row.remark()
                            contentItem: FileOperationIcon {
                                name: "client_remarks"
                                size: 11
                            }
                            background: FocusFrame {}
                            AppHelp {
                                text: qsTr("查看/编辑备注")
                            }
                        }
                    }

                    Loader {
                        active: root.row.isHidden
                        visible: active
                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: SystemSymbol {
                            objectName: "rowLock"
                            name: "lock.fill"
                            size: AppFontScale.scaledSize(10, AppFontScale.level)
                            color: Colors.textTertiary
                            AppHelp {
                                text: qsTr("已加密隐藏")
                            }
                        }
                    }

                    Repeater {
                        objectName: "rowLabels"
                        model: root.row.labels
                        delegate: RowLabelChip {
                            required property var modelData
                            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                            label: modelData
                        }
                    }

                    Text {
                        objectName: "rowVideoDuration"
                        textFormat: Text.PlainText
                        visible: text.length > 0
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.row.videoDurationText
                        color: Colors.textTertiaryReadable
                        FontScaled.size: 12
                    }

                    Loader {
                        active: root.row.hasWatchPercent
                        visible: active
                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: watchProgress
                    }
                }
            }

            Component {
                id: watchProgress

                Row {
                    objectName: "rowWatchProgress"
                    spacing: 0

                    Item {
                        width: 5
                        height: 11
                        anchors.verticalCenter: parent.verticalCenter
                        Rectangle {
                            x: 2
                            width: 1
                            height: 11
                            color: Colors.subtleFill
                        }
                    }
                    Row {
                        spacing: 3
                        anchors.verticalCenter: parent.verticalCenter
                        SystemSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "play.fill"
                            size: AppFontScale.scaledSize(8, AppFontScale.level)
                            color: Colors.accent
                        }
                        Text {
                            objectName: "rowWatchText"
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.row.watchText
                            color: Colors.accentText
                            FontScaled.size: 12
                        }
                    }
                }
            }

            // The hover buttons over the end of the name column, on a patch that fades in.
            Loader {
                active: root.hovering
                visible: active
                anchors.right: parent.right
                height: parent.height
                sourceComponent: hoverButtonsComponent
            }

            Component {
                id: hoverButtonsComponent

                Row {
                    id: hoverButtons
                    objectName: "rowHoverButtons"

                    readonly property color patch: root.row.selected ? Colors.accentTint : Colors.windowBackground

                    Rectangle {
                        width: 24
                        height: parent.height
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: Qt.rgba(hoverButtons.patch.r, hoverButtons.patch.g, hoverButtons.patch.b, 0) }
                            GradientStop { position: 1; color: hoverButtons.patch }
                        }
                    }
                    Rectangle {
                        objectName: "rowHoverPatch"
                        width: buttons.width + 4
                        height: parent.height
                        color: hoverButtons.patch

                        Row {
                            id: buttons
                            x: 4
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            RowActionButton {
                                objectName: "rowDownload"
                                iconName: "client_download"
                                help: "下载"
                                onClicked: root.row.download()
                            }
                            RowActionButton {
                                objectName: "rowShare"
                                iconName: "client_share"
                                help: "分享"
                                onClicked: root.row.share()
                            }
                            RowActionButton {
                                objectName: "rowRename"
                                iconName: "client_rename"
                                help: "重命名"
                                onClicked: root.row.rename()
                            }
                            RowMoreButton {
                                objectName: "rowMore"
                                onClicked: root.row.more()
                            }
                        }
                    }
                }
            }
        }

        Text {
            id: sizeColumn
            objectName: "rowSize"
            textFormat: Text.PlainText
            visible: columns.fitting > 0
            width: 110
            anchors.verticalCenter: parent.verticalCenter
            text: root.row.sizeText
            color: Colors.textTertiaryReadable
            elide: Text.ElideRight
            FontScaled.size: 12
        }

        Text {
            id: timeColumn
            objectName: "rowTime"
            textFormat: Text.PlainText
            visible: columns.fitting > 1
            width: 170
            anchors.verticalCenter: parent.verticalCenter
            text: root.row.timeText
            color: Colors.textTertiaryReadable
            elide: Text.ElideRight
            FontScaled.size: 12
        }

        Text {
            id: starTimeColumn
            objectName: "rowStarTime"
            textFormat: Text.PlainText
            visible: root.row.showStarTime && columns.fitting > columns.starTimeIndex
            width: 150
            anchors.verticalCenter: parent.verticalCenter
            // Hidden columns lay out no text.
            text: visible ? root.row.starTimeText : ""
            color: Colors.textTertiaryReadable
            elide: Text.ElideRight
            FontScaled.size: 12
        }

        Loader {
            id: locationColumn
            active: root.row.showLocation && columns.fitting > columns.locationIndex
            visible: active
            width: 150
            height: parent.height
            sourceComponent: Item {
                AbstractButton {
                    objectName: "rowLocationLink"
                    visible: root.row.locationIsLink
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width)
                    Accessible.role: Accessible.Link
                    Accessible.name: root.row.locationShown
                    onClicked: root.row.openLocation()
                    background: FocusFrame {}
                    contentItem: Text {
                        text: parent.visible ? root.row.locationShown : ""
                        // On a selected row's fill the accent is too faint to read.
                        color: root.row.selected ? Colors.linkOnSelection : Colors.accentText
                        font.underline: locationHover.hovered
                        elide: Text.ElideMiddle
                        FontScaled.size: 12
                    }
                    HoverHandler {
                        id: locationHover
                    }
                    AppHelp {
                        text: root.row.locationTooltip
                    }
                }
                Text {
                    objectName: "rowLocation"
                    visible: !root.row.locationIsLink
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    text: visible ? root.row.locationShown : ""
                    color: Colors.textTertiaryReadable
                    elide: Text.ElideMiddle
                    FontScaled.size: 12
                    AppHelp {
                        text: root.row.locationTooltip
                    }
                }
            }
        }

        Loader {
            id: receiveColumn
            active: root.row.showReceiveStatus && columns.fitting > columns.receiveIndex
            visible: active
            width: 90
            anchors.verticalCenter: parent.verticalCenter
            // Placed by bindings, not by a Row: a row's data come in after it is laid out (a
            // reused row, a record's state arriving), and a Row would place the text beside the
            // mark only at its next polish, drawing it over the mark until then.
            sourceComponent: Item {
                objectName: "rowReceiveStatus"
                implicitWidth: receiveLabel.x + receiveLabel.implicitWidth
                implicitHeight: Math.max(receiveMark.height, receiveLabel.implicitHeight)

                SystemSymbol {
                    id: receiveMark
                    visible: root.row.receiveHasText
                    anchors.verticalCenter: parent.verticalCenter
                    name: root.row.receiveFinished ? "checkmark.circle.fill" : "circle.fill"
                    size: AppFontScale.scaledSize(9, AppFontScale.level)
                    color: root.row.receiveFinished ? Colors.success : Colors.warning
                }
                Text {
                    id: receiveLabel
                    x: root.row.receiveHasText ? receiveMark.width + 4 : 0
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr(root.row.receiveText)
                    color: !root.row.receiveHasText ? Colors.textTertiaryReadable
                                                    : root.row.receiveFinished ? Colors.successText : Colors.textSecondaryReadable
                    FontScaled.size: 12
                }
            }
        }
    }
    // qmllint enable unqualified
}
