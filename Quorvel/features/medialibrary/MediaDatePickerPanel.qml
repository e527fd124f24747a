import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `MediaDatePickerPanel`: the release-date panel (500 wide) over its MediaDatePanelModel: the
// header that pages months, years or year pages and switches the grids, the days of six weeks
// from Sunday, the twelve months or twenty years, and the footer with the quick picks, "取消"
// and "确定". Picks write through the model at once; the panel closes only through its caller.
Rectangle {
    id: root

    required property MediaDatePanelModel panel

    signal confirmed()
    signal cancelledPanel()

    implicitWidth: 500
    implicitHeight: column.implicitHeight + 32
    color: Colors.surface
    // Return presses "确定" wherever the panel is shown.
    focus: true

    Keys.onReturnPressed: root.confirmed()
    Keys.onEnterPressed: root.confirmed()

    // The width of cell `column` of a row of `columns` equal cells that share `total` with
    // `spacing` between them, each edge at the whole pixel nearest to where it falls: the cells a
    // Qt Quick layout would give them. The weekdays, days, months and years stand in positioners
    // with these widths rather than in layouts, which arrange cells a Repeater has remade (a new
    // month) only at their next polish, and fail on them when resized before it.
    function cellWidth(total, columns, spacing, column) {
        const size = (total - (columns - 1) * spacing) / columns
        const start = column * (size + spacing)
        return Math.round(start + size) - Math.round(start)
    }

    component Chevron: AbstractButton {
        id: chevron
        required property string symbol
        required property string spoken
        implicitWidth: 36
        implicitHeight: 36
        Accessible.role: Accessible.Button
        Accessible.name: chevron.spoken
        background: Rectangle {
            radius: 8
            color: "transparent"
            border.width: chevron.visualFocus ? 2 : 1
            border.color: chevron.visualFocus ? Colors.accent : Colors.border
        }
        contentItem: Item {
            SystemSymbol {
                anchors.centerIn: parent
                name: chevron.symbol
                size: AppFontScale.scaledSize(14, AppFontScale.level)
                color: Colors.textSecondary
            }
        }
    }
    component TitleButton: AbstractButton {
        id: titleButton
        required property string title
        required property bool active
        implicitHeight: 32
        leftPadding: 10
        rightPadding: 10
        Accessible.role: Accessible.Button
        Accessible.name: titleButton.title
        Accessible.checkable: true
        Accessible.checked: titleButton.active
        background: Rectangle {
            radius: 8
            color: titleButton.active ? Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.1) : "transparent"
            border.width: titleButton.visualFocus ? 2 : 0
            border.color: Colors.accent
        }
        contentItem: Row {
            spacing: 5
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: titleButton.title
                color: titleButton.active ? Colors.accentText : Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 15
            }
            ClientIcon {
                anchors.verticalCenter: parent.verticalCenter
                asset: "client_arrow_down"
                size: 10
                color: titleButton.active ? Colors.accent : Colors.textTertiary
            }
        }
    }
    // qmllint disable deferred-property-id unqualified
    component Cell: AbstractButton {
        id: cell
        required property string title
        required property bool current
        implicitHeight: cellText.implicitHeight + 28
        Accessible.role: Accessible.Button
        Accessible.name: cell.title
        Accessible.checkable: true
        Accessible.checked: cell.current
        background: Rectangle {
            radius: 8
            color: cell.current ? Colors.accentFill : Colors.hoverFill
            border.width: cell.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
        }
        contentItem: Text {
            id: cellText
            text: cell.title
            color: cell.current ? Colors.white : Colors.textPrimary
            font.weight: cell.current ? Font.DemiBold : Font.Normal
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            FontScaled.size: 14
        }
    }
    component QuickPick: AbstractButton {
        id: quick
        required property string title
        required property string kind
        implicitHeight: 28
        leftPadding: 10
        rightPadding: 10
        Accessible.role: Accessible.Button
        Accessible.name: quick.title
        onClicked: root.panel.quickPick(quick.kind)
        background: Rectangle {
            radius: 6
            color: Colors.hoverFill
            border.width: quick.visualFocus ? 2 : 0
            border.color: Colors.accent
        }
        contentItem: Text {
            text: quick.title
            color: Colors.textPrimary
            verticalAlignment: Text.AlignVCenter
            FontScaled.size: 12
        }
    }
    // qmllint enable deferred-property-id unqualified

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: 16
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 10
            spacing: 10

            Chevron { objectName: "datePanelPrevious"; symbol: "chevron.left"; spoken: qsTr("上一页"); onClicked: root.panel.goPrevious() }
            Item { Layout.fillWidth: true }
            TitleButton {
                objectName: "datePanelYearTitle"
                title: root.panel.yearTitle
                active: root.panel.mode === "year"
                onClicked: root.panel.toggleYearMode()
            }
            TitleButton {
                objectName: "datePanelMonthTitle"
                title: root.panel.monthTitle
                active: root.panel.mode === "month"
                onClicked: root.panel.toggleMonthMode()
            }
            Item { Layout.fillWidth: true }
            Chevron { objectName: "datePanelNext"; symbol: "chevron.right"; spoken: qsTr("下一页"); onClicked: root.panel.goNext() }
        }

        Item {
            Layout.fillWidth: true
            // One height for the three pages, so the popover keeps its size as the pages change;
            // each page is centred in it with its own padding on top.
            Layout.preferredHeight: Math.max(260, dayGrid.implicitHeight, monthGrid.implicitHeight + 16,
                                             yearGrid.implicitHeight + 12)

            ColumnLayout {
                id: dayGrid

                anchors.centerIn: parent
                width: parent.width
                visible: root.panel.mode === "day"
                spacing: 4

                Row {
                    id: weekdayRow
                    Layout.fillWidth: true
                    // qmllint disable unqualified
                    Repeater {
                        id: weekdays
                        model: root.panel.weekdays
                        Text {
                            required property string modelData
                            required property int index
                            width: root.cellWidth(weekdayRow.width, weekdays.count, 0, index)
                            horizontalAlignment: Text.AlignHCenter
                            text: qsTr(modelData)
                            color: Colors.textTertiaryReadable
                            FontScaled.size: 12
                            Accessible.ignored: true
                        }
                    }
                    // qmllint enable unqualified
                }
                Grid {
                    id: dayCells
                    objectName: "datePanelDays"
                    Layout.fillWidth: true
                    columns: 7
                    columnSpacing: 2
                    rowSpacing: 2

                    // qmllint disable unqualified
                    Repeater {
                        id: days
                        model: root.panel.days

                        AbstractButton {
                            id: dayCell

                            required property var modelData
                            required property int index

                            objectName: "datePanelDay-" + index
                            width: root.cellWidth(dayCells.width, Math.min(dayCells.columns, days.count), dayCells.columnSpacing,
                                                  index % dayCells.columns)
                            implicitHeight: 40
                            Accessible.role: Accessible.Button
                            Accessible.name: String(modelData.day)
                            Accessible.checkable: true
                            Accessible.checked: modelData.selected
                            onClicked: root.panel.selectDay(index)

                            background: Item {
                                Rectangle {
                                    anchors.centerIn: parent
                                    width: 40
                                    height: 40
                                    radius: 20
                                    color: dayCell.modelData.selected ? Colors.accentFill : "transparent"
                                    border.width: dayCell.visualFocus ? 2 : 0
                                    border.color: Colors.accentMuted
                                }
                            }
                            contentItem: Text {
                                text: String(dayCell.modelData.day)
                                color: dayCell.modelData.selected ? Colors.white
                                       : dayCell.modelData.inMonth ? Colors.textPrimary : Colors.textTertiaryReadable
                                font.weight: dayCell.modelData.selected ? Font.DemiBold : Font.Normal
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                FontScaled.size: 15
                            }
                        }
                    }
                    // qmllint enable unqualified
                }
            }

            Grid {
                id: monthGrid

                objectName: "datePanelMonths"
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: 8
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                visible: root.panel.mode === "month"
                columns: 4
                columnSpacing: 10
                rowSpacing: 12

                // qmllint disable unqualified
                Repeater {
                    id: months
                    model: root.panel.months
                    Cell {
                        required property var modelData
                        required property int index
                        objectName: "datePanelMonth-" + modelData.month
                        width: root.cellWidth(monthGrid.width, Math.min(monthGrid.columns, months.count), monthGrid.columnSpacing,
                                              index % monthGrid.columns)
                        title: modelData.text
                        current: modelData.current
                        onClicked: root.panel.pickMonth(modelData.month)
                    }
                }
                // qmllint enable unqualified
            }

            Grid {
                id: yearGrid

                objectName: "datePanelYears"
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: 6
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                visible: root.panel.mode === "year"
                columns: 4
                columnSpacing: 10
                rowSpacing: 10

                // qmllint disable unqualified
                Repeater {
                    id: years
                    model: root.panel.years
                    Cell {
                        required property var modelData
                        required property int index
                        objectName: "datePanelYear-" + modelData.year
                        width: root.cellWidth(yearGrid.width, Math.min(yearGrid.columns, years.count), yearGrid.columnSpacing,
                                              index % yearGrid.columns)
                        title: modelData.text
                        current: modelData.current
                        onClicked: root.panel.pickYear(modelData.year)
                    }
                }
                // qmllint enable unqualified
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 8
            implicitHeight: 1
            color: Colors.divider
        }

        // The quick picks, then "取消" and "确定" at the right end; where a longer language or a
        // larger text size leaves no room for both on one line the buttons go to a second one.
        Flow {
            id: footer
            Layout.fillWidth: true
            Layout.topMargin: 10
            spacing: 8

            Row {
                id: quickPicks
                spacing: 8
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("快捷选择")
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                QuickPick { title: qsTr("今天"); kind: "today" }
                QuickPick { title: qsTr("昨天"); kind: "yesterday" }
                QuickPick { title: qsTr("本月"); kind: "month" }
                QuickPick { title: qsTr("本年"); kind: "year" }
            }
            Item {
                readonly property bool fits: quickPicks.width + footer.spacing + footerButtons.implicitWidth <= footer.width
                width: fits ? footer.width - quickPicks.width - footer.spacing : footer.width
                height: footerButtons.implicitHeight
                Row {
                    id: footerButtons
                    anchors.right: parent.right
                    spacing: 8
                    PCModalButton {
                        objectName: "datePanelCancel"
                        title: "取消"
                        onClicked: root.cancelledPanel()
                    }
                    PCModalButton {
                        objectName: "datePanelConfirm"
                        title: "确定"
                        primary: true
                        onClicked: root.confirmed()
                    }
                }
            }
        }
    }
}
