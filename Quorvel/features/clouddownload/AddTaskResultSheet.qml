import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `AddTaskResultSheet`, shown as a sheet by the cloud download screen after a batch of links of
// which the service refused some: the counts, the refused links with the service's reasons and
// a retry each, then the created ones, 50 a page; "全部重试" sends every refused link again
// through the add sheet, which opens over this one. The close button, "取消" and Esc close it.
Rectangle {
    id: root

    required property AddTaskResultForm form

    signal answered(var answer)
    signal cancelled()

    implicitWidth: 620
    implicitHeight: column.implicitHeight
    radius: 10
    color: Colors.surface

    // The rows call the sheet's form.
    // qmllint disable unqualified
    component ResultRow: Column {
        id: resultRow
        required property var modelData
        required property bool isFailed
        width: parent ? parent.width : 0
        Accessible.role: Accessible.Row
        Accessible.name: resultRow.modelData.title + " " + resultRow.modelData.tag
        RowLayout {
            width: parent.width
            spacing: 8
            Text {
                objectName: resultRow.isFailed ? "failedTitle" : "succeededTitle"
                Layout.fillWidth: true
                Layout.topMargin: 6
                Layout.bottomMargin: 6
                Layout.alignment: Qt.AlignTop
                text: resultRow.modelData.title
                textFormat: Text.PlainText
                wrapMode: Text.WrapAnywhere
                maximumLineCount: 2
                elide: Text.ElideMiddle
                color: Colors.textPrimary
                FontScaled.size: 12
            }
            Rectangle {
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 5
                implicitWidth: tag.implicitWidth + 10
                implicitHeight: tag.implicitHeight + 4
                radius: 4
                color: resultRow.isFailed ? Qt.rgba(Colors.red.r, Colors.red.g, Colors.red.b, 0.1)
                                          : Qt.rgba(Colors.success.r, Colors.success.g, Colors.success.b, 0.1)
                Text {
                    id: tag
                    objectName: "resultTag"
                    anchors.centerIn: parent
                    text: resultRow.modelData.tag
                    textFormat: Text.PlainText
                    color: resultRow.isFailed ? Colors.dangerText : Colors.successText
                    FontScaled.size: 11
                }
            }
            PCModalButton {
                objectName: "retryOne"
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 2
                visible: resultRow.isFailed
                enabled: resultRow.isFailed && resultRow.modelData.canRetry
                implicitHeight: 22
                title: "重试"
                onClicked: root.form.retry(resultRow.modelData.index)
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Colors.divider
            opacity: 0.4
        }
    }
    // qmllint enable unqualified

    Column {
        id: column
        width: parent.width

        CloudSheetHeader {
            width: parent.width
            title: qsTr("下载任务错误列表")
            onCloseRequested: root.cancelled()
        }
        ScrollView {
            id: scroll
            width: parent.width
            height: Math.min(360, results.implicitHeight)
            contentWidth: availableWidth

            Column {
                id: results
                x: 16
                width: scroll.availableWidth - 32
                topPadding: 16
                bottomPadding: 16

                Row {
                    spacing: 12
                    bottomPadding: 16
                    SystemSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "exclamationmark.triangle.fill"
                        size: AppFontScale.scaledSize(26, AppFontScale.level)
                        color: Colors.orange
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        Text {
                            objectName: "failedCount"
                            text: root.form.failedTitle
                            color: Colors.textPrimary
                            font.weight: Font.Medium
                            FontScaled.size: 14
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Text {
                            objectName: "succeededCount"
                            visible: text.length > 0
                            text: root.form.succeededTitle
                            color: Colors.successText
                            FontScaled.size: 12
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
                Text {
                    objectName: "failedSection"
                    visible: root.form.failedRows.length > 0
                    text: qsTr("失败任务列表：")
                    color: Colors.textSecondaryReadable
                    font.weight: Font.Medium
                    FontScaled.size: 12
                }
                // qmllint disable unqualified
                Repeater {
                    model: root.form.failedRows
                    ResultRow {
                        isFailed: true
                    }
                }
                // qmllint enable unqualified
                Text {
                    objectName: "succeededSection"
                    visible: root.form.succeededRows.length > 0
                    topPadding: root.form.failedRows.length > 0 ? 16 : 0
                    text: qsTr("成功任务列表：")
                    color: Colors.textSecondaryReadable
                    font.weight: Font.Medium
                    FontScaled.size: 12
                }
                // qmllint disable unqualified
                Repeater {
                    model: root.form.succeededRows
                    ResultRow {
                        isFailed: false
                    }
                }
                // qmllint enable unqualified
            }
            // Every page starts at its top.
            Connections {
                target: root.form
                function onChanged() { scroll.contentItem.contentY = 0 }
            }
        }

        // ---- pages
        Rectangle {
            visible: root.form.hasPages
            width: parent.width
            height: visible ? 1 : 0
            color: Colors.divider
        }
        RowLayout {
            objectName: "resultPager"
            visible: root.form.hasPages
            x: 16
            width: parent.width - 32
            height: visible ? implicitHeight + 16 : 0
            spacing: 10
            PCModalButton {
                objectName: "resultPrevious"
                implicitHeight: 24
                title: "上一页"
                enabled: root.form.page > 1
                onClicked: root.form.previousPage()
            }
            Text {
                objectName: "resultPageText"
                text: root.form.pageText
                color: Colors.textSecondaryReadable
                FontScaled.size: 12
            }
            PCModalButton {
                objectName: "resultNext"
                implicitHeight: 24
                title: "下一页"
                enabled: root.form.page < root.form.pageCount
                onClicked: root.form.nextPage()
            }
            Item {
                Layout.fillWidth: true
            }
            Text {
                objectName: "resultRangeText"
                text: root.form.rangeText
                color: Colors.textSecondaryReadable
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Colors.divider
        }
        // ---- footer
        Rectangle {
            width: parent.width
            height: 32 + 28
            radius: 10
            color: Qt.rgba(0.5, 0.5, 0.5, 0.05)
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                PCModalButton {
                    objectName: "resultCancel"
                    title: "取消"
                    onClicked: root.cancelled()
                }
                PCModalButton {
                    objectName: "retryAll"
                    visible: root.form.canRetryAll
                    title: "全部重试"
                    primary: true
                    onClicked: root.form.retryAll()
                }
            }
        }
    }
}
