import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// The edit sheet's scores: a field per platform, each with its list of values. The fields and the
// values stand in Grids (not GridLayouts, which arrange cells a Repeater has remade only at their
// next polish, and fail on them when resized before it), in equal shares of the grid's width.
ColumnLayout {
    id: root

    required property MediaEditSheetState sheet

    // The width of cell `column` of a row of `columns` equal cells that share `total` with
    // `spacing` between them, each edge at the whole pixel nearest to where it falls, as a layout
    // would share it.
    function cellWidth(total, columns, spacing, column) {
        const size = (total - (columns - 1) * spacing) / columns
        const start = column * (size + spacing)
        return Math.round(start + size) - Math.round(start)
    }

    Layout.fillWidth: true
    spacing: 6
    MediaEditFieldLabel { title: "评分" }
    Grid {
        id: ratingGrid
        // Three to a row, or two when the longest platform name
        // (English, a larger text size) would leave its field too
        // narrow for a score.
        readonly property real widestLabel: {
            let w = 0;
            for (let i = 0; i < ratingRepeater.count; ++i) {
                const cell = ratingRepeater.itemAt(i);
                if (cell)
                    w = Math.max(w, cell.labelWidth);
            }
            return w;
        }
        objectName: "mediaEditRatings"
        Layout.fillWidth: true
        columns: 3 * (widestLabel + 6 + 84) + 2 * columnSpacing <= width ? 3 : 2
        columnSpacing: 12
        rowSpacing: 12
        // One lasting cell per platform, so a field keeps its focus while typed in.
        Repeater {
            id: ratingRepeater
            model: root.sheet.ratingCount
            // qmllint disable unqualified
            RowLayout {
                id: ratingCell
                required property int index
                readonly property var cell: root.sheet.ratingCells[index]
                readonly property real labelWidth: ratingLabel.implicitWidth
                width: root.cellWidth(ratingGrid.width, Math.min(ratingGrid.columns, ratingRepeater.count), ratingGrid.columnSpacing,
                                      index % ratingGrid.columns)
                spacing: 6
                Text { id: ratingLabel; text: ratingCell.cell.label; color: Colors.textSecondaryReadable; FontScaled.size: 12; Accessible.ignored: true }
                MediaEditFieldBox {
                    id: ratingBox
                    Layout.fillWidth: true
                    implicitHeight: 30
                    RowLayout {
                        anchors.fill: parent
                        spacing: 0
                        TextField {
                            objectName: "mediaEditRating-" + ratingCell.cell.platform
                            Layout.fillWidth: true
                            leftPadding: 8
                            rightPadding: 0
                            topPadding: 0
                            bottomPadding: 0
                            text: ratingCell.cell.text
                            placeholderText: qsTr("分")
                            placeholderTextColor: Colors.textTertiaryReadable
                            color: Colors.textPrimary
                            background: Item {}
                            FontScaled.size: 13
                            Accessible.name: ratingCell.cell.label
                            onTextEdited: root.sheet.setRatingText(ratingCell.cell.platform, text)
                        }
                        AbstractButton {
                            id: ratingChevron
                            objectName: "mediaEditRatingMenu-" + ratingCell.cell.platform
                            implicitWidth: 22
                            implicitHeight: 30
                            Accessible.role: Accessible.Button
                            Accessible.name: qsTr("%1评分").arg(ratingCell.cell.label)
                            onClicked: root.sheet.toggleRatingPopover(ratingCell.cell.platform)
                            background: Rectangle { color: "transparent"; radius: 4; border.width: ratingChevron.visualFocus ? 2 : 0; border.color: Colors.accent }
                            contentItem: Item {
                                ClientIcon {
                                    anchors.centerIn: parent
                                    asset: "client_arrow_down"
                                    size: 14
                                    color: Colors.textTertiary
                                    rotation: root.sheet.openRating === ratingCell.cell.platform ? 180 : 0
                                }
                            }
                        }
                    }
                    Popup {
                        id: ratingPopup
                        // The values six to a row in equal shares of the popup's width (the grid
                        // below holds no id: its popup would no longer defer making it).
                        readonly property int valueColumns: 6
                        readonly property int valueSpacing: 6
                        objectName: "mediaEditRatingPopup-" + ratingCell.cell.platform
                        y: ratingBox.height + 6
                        width: 300
                        padding: 14
                        visible: root.sheet.openRating === ratingCell.cell.platform
                        margins: 8
                        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                        focus: true
                        onClosed: if (root.sheet.openRating === ratingCell.cell.platform) root.sheet.openRating = -1
                        // Its own edge and shadow set it off from the sheet, which has the same
                        // surface colour (in dark above all).
                        background: Rectangle {
                            color: Colors.surface
                            radius: 10
                            border.width: 1
                            border.color: Colors.border
                            Rectangle { z: -1; anchors.fill: parent; anchors.margins: -1; anchors.topMargin: 1; anchors.bottomMargin: -3; radius: 11; color: Qt.rgba(0, 0, 0, 0.10) }
                            Rectangle { z: -2; anchors.fill: parent; anchors.margins: -3; anchors.topMargin: 0; anchors.bottomMargin: -6; radius: 13; color: Qt.rgba(0, 0, 0, 0.06) }
                        }
                        contentItem: ColumnLayout {
                            objectName: "mediaEditRatingList-" + ratingCell.cell.platform
                            spacing: 10
                            Text { text: qsTr("%1评分").arg(ratingCell.cell.label); color: Colors.textSecondaryReadable; FontScaled.size: 12; Accessible.role: Accessible.Heading; Accessible.name: text }
                            Grid {
                                Layout.fillWidth: true
                                columns: ratingPopup.valueColumns
                                columnSpacing: ratingPopup.valueSpacing
                                rowSpacing: 6
                                Repeater {
                                    model: root.sheet.ratingOptions
                                    MediaEditOptionChip {
                                        required property string modelData
                                        required property int index
                                        width: root.cellWidth(ratingPopup.availableWidth,
                                                              Math.min(ratingPopup.valueColumns, root.sheet.ratingOptions.length),
                                                              ratingPopup.valueSpacing, index % ratingPopup.valueColumns)
                                        leftPadding: 0
                                        rightPadding: 0
                                        topPadding: 6
                                        bottomPadding: 6
                                        title: modelData
                                        chosen: ratingCell.cell.text === modelData
                                        onClicked: root.sheet.chooseRating(modelData, ratingCell.cell.platform)
                                    }
                                }
                            }
                        }
                    }
                }
            }
            // qmllint enable unqualified
        }
    }
}
