import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `FilesView.listColumnHeader`'s bar: 34 points high, 16 points of space left and right, the
// name column filling what the fixed columns (size 110, time 170, star time 150, location 150,
// status 90) leave, a divider along the bottom. Sortable titles show the sort in the accent
// colour with their arrows; the time column has its menu of time columns and its direction
// button. The sidebar toggle ends the bar while the screen's detail sidebar is collapsed.
Item {
    id: root

    required property var view
    property bool hasDetailSidebar: false
    property bool detailSidebarExpanded: false
    signal expandDetailSidebar()

    implicitWidth: 900
    implicitHeight: 34

    FilesColumnHeaderModel {
        id: headers
        view: root.view
    }

    Row {
        id: cellsRow
        x: 16
        // As wide as the rows' columns, so that each title stands over its values; the sidebar
        // toggle lies over the end of the last column.
        width: parent.width - 32
        height: parent.height
        // How many fixed columns fit beside the name (the rows use the same rule).
        readonly property int fitting: headers.fittingColumns(cellsRow.width, headers.cells)

        Repeater {
            model: headers.cells
            // qmllint disable unqualified
            delegate: Item {
                id: cell
                required property var modelData
                required property int index
                // The name comes first; the fixed columns after it show while they fit.
                readonly property real fixedWidth: {
                    let sum = 0;
                    for (let i = 1; i <= cellsRow.fitting && i < headers.cells.length; ++i)
                        sum += headers.cells[i].width;
                    return sum;
                }
                visible: cell.modelData.width === 0 || cell.index <= cellsRow.fitting
                width: modelData.width > 0 ? modelData.width : Math.max(0, cellsRow.width - cell.fixedWidth)
                height: root.height
                // The width a title may take: the last column leaves the sidebar toggle its
                // place. Where the toggle with its word would cut the title (a larger text size,
                // English), the toggle shows its arrow alone; a title longer still ends in an
                // ellipsis.
                readonly property bool last: cell.index === Math.min(cellsRow.fitting, headers.cells.length - 1)
                readonly property real titleWidth: cell.modelData.isTimeHeader
                    ? titleMeasure.implicitWidth + 3 + 8 + timeDirection.width
                    : titleMeasure.implicitWidth + (cell.modelData.sortable ? 4.5 + 6 : 0)
                readonly property bool togglesWordFits: cell.width - toggle.fullWidth - 8 >= cell.titleWidth
                readonly property real room: cell.width - (cell.last && toggle.visible ? toggle.width + 8 : 0)

                // The title's whole width, whichever of the three kinds of title shows it.
                Text {
                    id: titleMeasure
                    visible: false
                    text: cell.modelData.isTimeHeader ? headers.timeTitle : qsTr(cell.modelData.title)
                    FontScaled.size: 12
                }
                Binding {
                    target: toggle
                    property: "compact"
                    value: !cell.togglesWordFits
                    when: cell.last && cell.visible
                }

                // A plain title (history columns, titles that take no click).
                Text {
                    objectName: "columnTitle"
                    visible: !cell.modelData.isTimeHeader && !cell.modelData.sortable
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr(cell.modelData.title)
                    color: Colors.textTertiaryReadable
                    FontScaled.size: 12
                    Accessible.role: Accessible.ColumnHeader
                    Accessible.name: text
                }

                AbstractButton {
                    objectName: "sortableColumn"
                    visible: !cell.modelData.isTimeHeader && cell.modelData.sortable
                    height: root.height
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr(cell.modelData.title)
                    onClicked: headers.sortByColumn(cell.modelData.field)
                    background: FocusFrame {}
                    contentItem: Row {
                        spacing: 4.5
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            // Beside the 6-point arrows.
                            width: Math.min(implicitWidth, Math.max(0, cell.room - 4.5 - 6))
                            elide: Text.ElideRight
                            text: qsTr(cell.modelData.title)
                            color: cell.modelData.active ? Colors.accentText : Colors.textTertiaryReadable
                            FontScaled.size: 12
                        }
                        SortArrows {
                            anchors.verticalCenter: parent.verticalCenter
                            ascending: cell.modelData.ascending
                        }
                    }
                    AppHelp {
                        text: qsTr(cell.modelData.title)
                    }
                }

                Row {
                    visible: cell.modelData.isTimeHeader
                    height: root.height

                    AbstractButton {
                        id: timeTitle
                        objectName: "timeColumnTitle"
                        height: root.height
                        Accessible.role: Accessible.ButtonMenu
                        Accessible.name: headers.timeTitle
                        onClicked: timeMenu.popup(timeTitle, 0, timeTitle.height)
                        background: FocusFrame {}
                        AppHelp {
                            text: headers.timeTitle
                        }
                        contentItem: Row {
                            spacing: 3
                            Text {
                                objectName: "timeColumnTitleText"
                                anchors.verticalCenter: parent.verticalCenter
                                // Beside the 8-point arrow and the direction button.
                                width: Math.min(implicitWidth, Math.max(0, cell.room - timeDirection.width - 3 - 8))
                                elide: Text.ElideRight
                                text: headers.timeTitle
                                color: headers.timeActive ? Colors.accentText : Colors.textTertiaryReadable
                                FontScaled.size: 12
                            }
                            ClientIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                asset: "client_arrow_down"
                                size: 8
                                color: headers.timeActive ? Colors.accent : Colors.textTertiary
                            }
                        }
                    }
                    AbstractButton {
                        id: timeDirection
                        objectName: "timeDirection"
                        height: root.height
                        leftPadding: 6
                        rightPadding: 6
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr(headers.timeTooltip)
                        onClicked: headers.toggleTimeSort()
                        background: FocusFrame {}
                        contentItem: Item {
                            implicitWidth: 8
                            implicitHeight: root.height
                            SortArrows {
                                anchors.verticalCenter: parent.verticalCenter
                                ascending: headers.timeAscending
                            }
                        }
                        AppHelp {
                            text: qsTr(headers.timeTooltip)
                        }
                    }
                }
            }
            // qmllint enable unqualified
        }
    }

    Menu {
        id: timeMenu
        title: qsTr("时间类型菜单")
        objectName: "timeColumnMenu"
        Repeater {
            model: headers.timeMenu
            // qmllint disable unqualified
            delegate: MenuItem {
                required property var modelData
                objectName: "timeColumnEntry"
                text: modelData.title
                checkable: true
                checked: modelData.checked
                Accessible.role: Accessible.MenuItem
                Accessible.name: text
                onTriggered: headers.selectTimeColumn(modelData.column)
            }
            // qmllint enable unqualified
        }
    }

    FileDetailSidebarToggle {
        id: toggle
        objectName: "headerSidebarToggle"
        visible: root.hasDetailSidebar && !root.detailSidebarExpanded
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        expanded: false
        onClicked: root.expandDetailSidebar()
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Colors.divider
    }
}
