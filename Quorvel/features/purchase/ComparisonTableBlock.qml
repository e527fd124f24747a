import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ComparisonTableBlock`: what each membership level includes, row by row, in a table that
// scrolls sideways inside its own view when the width does not hold it.
Column {
    id: root

    property real rowTitleWidth: 168
    property real colWidth: 108
    readonly property purchaseColors colors: PurchaseStyle.colors(Colors.Light)
    // The row titles stay on one line: where the widest (English, a larger text size) does not
    // fit the column it is given, the column takes its width and the table scrolls the more.
    readonly property real titleWidth: {
        // The font is read here so that the widths follow the text size.
        if (!titleMetrics.font)
            return root.rowTitleWidth
        let widest = 0
        for (const row of VipMarketingContent.rows)
            widest = Math.max(widest, Math.ceil(titleMetrics.advanceWidth(qsTr(row.title))) + (row.icon.length > 0 ? 18 + 8 : 0) + 4)
        return Math.max(root.rowTitleWidth, widest)
    }
    readonly property real tableWidth: 14 + root.titleWidth + VipMarketingContent.columns.length * root.colWidth

    spacing: 22

    // The row titles' font, measured for the column's width.
    Text {
        id: titleSample
        visible: false
        FontScaled.size: 12
    }
    FontMetrics {
        id: titleMetrics
        font: titleSample.font
    }

    DecoTitle {
        anchors.horizontalCenter: parent.horizontalCenter
        title: "服务对比"
    }

    // The columns scrolled aside are off the bus, as they are off the screen.
    ScrollClipAccessibility { flickable: scroller.contentItem }
    ScrollView {
        id: scroller
        objectName: "comparisonScroller"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(root.width, root.tableWidth)
        height: table.height + (root.width < root.tableWidth ? 14 : 0)
        contentWidth: root.tableWidth
        contentHeight: table.height
        clip: true
        ScrollBar.horizontal.policy: root.width < root.tableWidth ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        ScrollBar.vertical.policy: ScrollBar.AlwaysOff

        Rectangle {
            id: table
            objectName: "comparisonTable"
            width: root.tableWidth
            height: rows.implicitHeight
            radius: 12
            color: "transparent"
            clip: true

            Column {
                id: rows

                // The header row.
                Rectangle {
                    width: root.tableWidth
                    height: 48
                    color: root.colors.cream
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        Item { width: 14; height: 1 }
                        Text {
                            width: root.titleWidth
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("VIP服务")
                            color: root.colors.textPrimary
                            font.weight: Font.DemiBold
                            FontScaled.size: 13
                            Accessible.role: Accessible.ColumnHeader
                            Accessible.name: text
                        }
                        Repeater {
                            model: VipMarketingContent.columns
                            // qmllint disable unqualified
                            delegate: Text {
                                required property var modelData
                                objectName: "comparisonColumn." + modelData.id
                                width: root.colWidth
                                // Neighbouring names that fill their columns keep a gap.
                                leftPadding: 4
                                rightPadding: 4
                                anchors.verticalCenter: parent.verticalCenter
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                text: modelData.name
                                textFormat: Text.PlainText
                                color: modelData.highlight ? root.colors.accentStrong : root.colors.textPrimary
                                font.weight: modelData.highlight ? Font.Bold : Font.Medium
                                FontScaled.size: 12
                                Accessible.role: Accessible.ColumnHeader
                                Accessible.name: text
                            }
                            // qmllint enable unqualified
                        }
                    }
                }

                Repeater {
                    model: VipMarketingContent.rows
                    // qmllint disable unqualified
                    delegate: Rectangle {
                        id: bodyRow
                        required property var modelData
                        required property int index
                        objectName: "comparisonRow." + modelData.id
                        width: root.tableWidth
                        height: Math.max(40, cells.implicitHeight + 8)
                        color: bodyRow.index % 2 === 1 ? Qt.rgba(root.colors.creamLight.r, root.colors.creamLight.g, root.colors.creamLight.b, 0.6) : root.colors.surface
                        Row {
                            id: cells
                            anchors.verticalCenter: parent.verticalCenter
                            Item { width: 14; height: 1 }
                            Row {
                                width: root.titleWidth
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 8
                                BundleImage {
                                    id: rowIcon
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: bodyRow.modelData.icon.length > 0
                                    name: bodyRow.modelData.icon
                                    size: 18
                                }
                                // One line, in a column as wide as the widest title.
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.min(implicitWidth, root.titleWidth - (rowIcon.visible ? rowIcon.width + 8 : 0) - 4)
                                    elide: Text.ElideRight
                                    text: qsTr(bodyRow.modelData.title)
                                    maximumLineCount: 1
                                    color: root.colors.textPrimary
                                    FontScaled.size: 12
                                    Accessible.role: Accessible.RowHeader
                                    Accessible.name: text
                                }
                            }
                            Repeater {
                                model: bodyRow.modelData.cells
                                delegate: Item {
                                    id: cell
                                    required property var modelData
                                    width: root.colWidth
                                    height: Math.max(checkNote.implicitHeight, cellText.implicitHeight, dash.implicitHeight)
                                    anchors.verticalCenter: parent.verticalCenter
                                    Column {
                                        id: checkNote
                                        anchors.centerIn: parent
                                        visible: cell.modelData.kind === "yes" || cell.modelData.kind === "yesNote"
                                        spacing: 2
                                        SystemSymbol {
                                            anchors.horizontalCenter: parent.horizontalCenter
                                            name: "checkmark"
                                            size: 12
                                            color: root.colors.success
                                        }
                                        Text {
                                            objectName: "comparisonNote"
                                            visible: cell.modelData.kind === "yesNote"
                                            width: root.colWidth - 8
                                            horizontalAlignment: Text.AlignHCenter
                                            wrapMode: Text.Wrap
                                            maximumLineCount: 2
                                            elide: Text.ElideRight
                                            text: cell.modelData.text
                                            textFormat: Text.PlainText
                                            color: root.colors.textTertiary
                                            FontScaled.size: 10
                                        }
                                        Accessible.role: Accessible.Cell
                                        Accessible.name: cell.modelData.kind === "yesNote" ? qsTr("有") + " " + cell.modelData.text : qsTr("有")
                                    }
                                    Text {
                                        id: dash
                                        anchors.centerIn: parent
                                        visible: cell.modelData.kind === "no"
                                        text: qsTr("—")
                                        color: root.colors.textTertiary
                                        FontScaled.size: 12
                                        Accessible.role: Accessible.Cell
                                        Accessible.name: qsTr("无")
                                    }
                                    Text {
                                        id: cellText
                                        objectName: "comparisonCell"
                                        anchors.centerIn: parent
                                        visible: cell.modelData.kind === "text"
                                        width: root.colWidth - 8
                                        horizontalAlignment: Text.AlignHCenter
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 3
                                        elide: Text.ElideRight
                                        text: cell.modelData.text
                                        textFormat: Text.PlainText
                                        color: root.colors.textSecondary
                                        FontScaled.size: 11
                                        Accessible.role: Accessible.Cell
                                        Accessible.name: text
                                    }
                                }
                            }
                        }
                    }
                    // qmllint enable unqualified
                }
            }

            // The border over the rows, its outer half cut by the clip.
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: "transparent"
                border.width: 1
                border.color: root.colors.border
            }
        }
    }
}
