import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `TransferDetailSheet`, shown as a sheet over the transfer page: the task's icon, name and
// progress, the progress and speed cards, the failure box, the blocks as a strip and a table,
// and where the task lives and when it was added. Everything comes from the detail model,
// which reads the row again at every refresh; once the task is gone the sheet says so. The sheet's
// frame is the dialog screen readers meet, named by the heading; every text in it is on the bus.
Rectangle {
    id: root

    required property TransferDetailModel model

    signal answered(var answer)
    signal cancelled()

    readonly property color cardFill: Colors.cardBackground
    readonly property color grayTint: "#8E8E93"

    implicitWidth: 520
    implicitHeight: 640
    radius: 10
    color: Colors.windowBackground

    // The content's height without the block table's rows.
    readonly property real fixedHeight: titleRow.height + 20 + figures.height + 20
                                        + (failureBox.visible ? failureBox.height + 20 : 0)
                                        + blockTitle.height + 12 + (strip.visible ? strip.height + 12 : 0)
                                        + tableHead.height + 1 + 20 + infoSection.height

    function stateColor(state) {
        return state === 3 ? Qt.rgba(1, 0.23, 0.19, 0.7)
             : state === 2 ? Qt.rgba(0.56, 0.56, 0.58, 0.4)
             : Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.85)
    }

    // ---- header
    Item {
        id: header
        width: parent.width
        height: headerTitle.implicitHeight + 28
        Text {
            id: headerTitle
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("任务详情")
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 16
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Item {
            objectName: "detailClose"
            width: 24
            height: 24
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("关闭")
            Accessible.onPressAction: root.cancelled()
            Keys.onSpacePressed: root.cancelled()
            Keys.onReturnPressed: root.cancelled()
            Keys.onEnterPressed: root.cancelled()
            FocusFrame {}
            SystemSymbol {
                anchors.centerIn: parent
                name: "xmark"
                size: 13
                color: Colors.textTertiary
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.cancelled()
            }
        }
    }
    Rectangle {
        id: headerDivider
        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: Colors.divider
    }

    Text {
        objectName: "detailEnded"
        visible: !root.model.hasItem
        anchors.centerIn: body
        text: qsTr("任务已结束")
        color: Colors.textSecondaryReadable
        FontScaled.size: 13
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Item {
        id: body
        anchors.top: headerDivider.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        Column {
            visible: root.model.hasItem
            x: 20
            y: 20
            width: 480
            spacing: 20

            // ---- title row
            Row {
                id: titleRow
                width: parent.width
                spacing: 14
                FileTypeIcon {
                    assetName: root.model.iconAsset.length > 0 ? root.model.iconAsset : "unknow"
                    size: 52
                }
                Column {
                    width: parent.width - 52 - 14
                    spacing: 8
                    Text {
                        objectName: "detailTitle"
                        width: parent.width
                        text: root.model.title
                        elide: Text.ElideMiddle
                        color: Colors.textPrimary
                        font.weight: Font.Medium
                        FontScaled.size: 15
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Rectangle {
                        id: track
                        objectName: "detailProgress"
                        // Where the indeterminate bar of a preparing task is, 0 to 1.
                        property real sweep
                        width: parent.width
                        height: 6
                        radius: 3
                        color: root.cardFill
                        clip: true
                        Accessible.role: Accessible.ProgressBar
                        Accessible.name: root.model.isPreparing ? root.model.statusText : root.model.progressValue
                        Rectangle {
                            x: root.model.isPreparing ? track.sweep * (track.width * 2 / 3) : 0
                            width: root.model.isPreparing ? track.width / 3
                                                          : track.width * Math.max(0, Math.min(1, root.model.progress))
                            height: track.height
                            radius: 3
                            color: root.model.isPaused ? root.grayTint : Colors.accent
                        }
                        NumberAnimation on sweep {
                            from: 0
                            to: 1
                            duration: 1200
                            loops: Animation.Infinite
                            running: root.model.isPreparing && root.visible
                        }
                    }
                    Item {
                        width: parent.width
                        height: statusText.implicitHeight
                        Text {
                            id: statusText
                            objectName: "detailStatus"
                            text: root.model.statusText
                            color: Colors.textTertiaryReadable
                            FontScaled.size: 12
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Text {
                            objectName: "detailSizes"
                            anchors.right: parent.right
                            text: root.model.sizesText
                            color: Colors.textTertiaryReadable
                            FontScaled.size: 12
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
            }

            // ---- figures
            Row {
                id: figures
                width: parent.width
                spacing: 12
                // qmllint disable unqualified
                Repeater {
                    model: [{ value: root.model.progressValue, tint: Colors.accent,
                              label: root.model.isDownload ? "下载进度" : "上传进度", name: "detailProgressValue" },
                            { value: root.model.speedValue, tint: Colors.textPrimary,
                              label: "平均速度", name: "detailSpeedValue" }]
                    delegate: Rectangle {
                        id: card
                        required property var modelData
                        width: (480 - 12) / 2
                        height: cardColumn.implicitHeight + 44
                        radius: 10
                        color: root.cardFill
                        Column {
                            id: cardColumn
                            anchors.centerIn: parent
                            spacing: 6
                            Text {
                                objectName: card.modelData.name
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: card.modelData.value
                                color: card.modelData.tint
                                font.weight: Font.Bold
                                FontScaled.size: 30
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: qsTr(card.modelData.label)
                                color: Colors.textTertiaryReadable
                                FontScaled.size: 12
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                    }
                }
                // qmllint enable unqualified
            }

            // ---- failure box
            Rectangle {
                id: failureBox
                objectName: "detailFailure"
                visible: root.model.isFailed
                width: parent.width
                height: failureColumn.implicitHeight + 24
                radius: 8
                color: Qt.rgba(1, 0.23, 0.19, 0.08)
                border.color: Qt.rgba(1, 0.23, 0.19, 0.18)
                border.width: 1
                Column {
                    id: failureColumn
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 8
                    Text {
                        text: qsTr("失败原因")
                        color: Colors.dangerText
                        font.weight: Font.DemiBold
                        FontScaled.size: 14
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    TextEdit {
                        objectName: "detailFailureText"
                        width: parent.width
                        text: root.model.failureText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        color: Colors.textPrimary
                        FontScaled.size: 13
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }

            // ---- blocks
            Column {
                visible: root.model.showsBlocks
                width: parent.width
                spacing: 12
                Text {
                    id: blockTitle
                    objectName: "detailBlockTitle"
                    text: root.model.blockTitle
                    color: Colors.textPrimary
                    font.weight: Font.DemiBold
                    FontScaled.size: 14
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Row {
                    id: strip
                    objectName: "detailStrip"
                    visible: !root.model.isFolder
                    width: parent.width
                    spacing: 8
                    // qmllint disable unqualified
                    Repeater {
                        objectName: "detailBuckets"
                        model: root.model.buckets
                        delegate: Rectangle {
                            id: segment
                            required property var modelData
                            width: (strip.width - strip.spacing * (root.model.buckets.length - 1)) / Math.max(1, root.model.buckets.length)
                            height: 16
                            radius: 4
                            color: root.cardFill
                            clip: true
                            Rectangle {
                                width: parent.width * segment.modelData.fraction
                                height: parent.height
                                color: root.stateColor(segment.modelData.state)
                            }
                        }
                    }
                    // qmllint enable unqualified
                }
                Column {
                    width: parent.width
                    Row {
                        id: tableHead
                        width: parent.width
                        Text {
                            width: parent.width - 230
                            topPadding: 8
                            bottomPadding: 8
                            text: qsTr(root.model.isFolder ? "文件" : "序号")
                            color: Colors.textTertiaryReadable
                            FontScaled.size: 12
                            Accessible.role: Accessible.ColumnHeader
                            Accessible.name: text
                        }
                        Text {
                            width: 120
                            topPadding: 8
                            bottomPadding: 8
                            text: qsTr("速度")
                            color: Colors.textTertiaryReadable
                            FontScaled.size: 12
                            Accessible.role: Accessible.ColumnHeader
                            Accessible.name: text
                        }
                        Text {
                            width: 110
                            topPadding: 8
                            bottomPadding: 8
                            horizontalAlignment: Text.AlignRight
                            text: qsTr(root.model.isDownload ? "已下载" : "已上传")
                            color: Colors.textTertiaryReadable
                            FontScaled.size: 12
                            Accessible.role: Accessible.ColumnHeader
                            Accessible.name: text
                        }
                    }
                    Rectangle { width: parent.width; height: 1; color: Colors.divider }
                    ListView {
                        id: blockList
                        objectName: "detailBlocks"
                        width: parent.width
                        // At most 190, and no more than the sheet has left once every other
                        // section is laid out (large text sizes).
                        height: Math.max(0, Math.min(190, contentHeight, body.height - 40 - root.fixedHeight))
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        model: root.model.blockRows
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Table
                        Accessible.name: root.model.blockTitle
                        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                        // qmllint disable unqualified
                        delegate: Item {
                            id: blockRow
                            required property var modelData
                            width: blockList.width
                            height: labelText.implicitHeight + 18
                            Accessible.role: Accessible.Row
                            Accessible.name: blockRow.modelData.label
                            Text {
                                id: labelText
                                width: parent.width - 230
                                anchors.verticalCenter: parent.verticalCenter
                                text: blockRow.modelData.label
                                elide: Text.ElideMiddle
                                color: Colors.textPrimary
                                FontScaled.size: 13
                            }
                            Text {
                                x: parent.width - 230
                                width: 120
                                anchors.verticalCenter: parent.verticalCenter
                                text: blockRow.modelData.speed
                                color: blockRow.modelData.failed ? Colors.dangerText : Colors.textPrimary
                                FontScaled.size: 13
                            }
                            Text {
                                x: parent.width - 110
                                width: 110
                                anchors.verticalCenter: parent.verticalCenter
                                horizontalAlignment: Text.AlignRight
                                text: blockRow.modelData.received
                                color: Colors.textPrimary
                                FontScaled.size: 13
                            }
                            Rectangle {
                                anchors.bottom: parent.bottom
                                width: parent.width
                                height: 1
                                color: Colors.divider
                            }
                        }
                        footer: Item {
                            width: blockList.width
                            height: root.model.hasMore ? moreText.implicitHeight + 20 : 0
                            visible: root.model.hasMore
                            Text {
                                id: moreText
                                objectName: "detailLoadMore"
                                anchors.centerIn: parent
                                text: qsTr("加载更多")
                                color: Colors.accentText
                                font.weight: Font.Medium
                                FontScaled.size: 12
                                activeFocusOnTab: true
                                Accessible.role: Accessible.Button
                                Accessible.name: text
                                Accessible.onPressAction: root.model.loadMore()
                                Keys.onSpacePressed: root.model.loadMore()
                                Keys.onReturnPressed: root.model.loadMore()
                                Keys.onEnterPressed: root.model.loadMore()

                                FocusFrame {
                                    anchors.margins: -2
                                    radius: 3
                                }
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: root.model.loadMore()
                            }
                        }
                        // qmllint enable unqualified
                    }
                }
            }

            // ---- where and when
            Column {
                id: infoSection
                width: parent.width
                spacing: 8
                topPadding: 4
                Rectangle { width: parent.width; height: 1; color: Colors.divider }
                Row {
                    width: parent.width
                    spacing: 4
                    Text {
                        id: directoryLabel
                        text: qsTr(root.model.isDownload ? "存储目录：" : "来源目录：")
                        color: Colors.textTertiaryReadable
                        FontScaled.size: 12
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Text {
                        objectName: "detailDirectory"
                        width: parent.width - directoryLabel.width - 4
                        text: root.model.directory
                        elide: Text.ElideMiddle
                        color: Colors.accentText
                        FontScaled.size: 12
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Link
                        Accessible.name: text
                        Accessible.onPressAction: root.model.openDirectory()
                        Keys.onSpacePressed: root.model.openDirectory()
                        Keys.onReturnPressed: root.model.openDirectory()
                        Keys.onEnterPressed: root.model.openDirectory()
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: root.model.openDirectory()
                        }
                        FocusFrame {
                            anchors.margins: -2
                            radius: 3
                        }
                    }
                }
                // "创建时间：" and the time: one line on the bus.
                Row {
                    spacing: 4
                    Accessible.role: Accessible.StaticText
                    Accessible.name: addedLabel.text.trim() + " " + root.model.addedText
                    Text {
                        id: addedLabel
                        text: qsTr("创建时间：")
                        color: Colors.textTertiaryReadable
                        FontScaled.size: 12
                        Accessible.ignored: true
                    }
                    Text {
                        objectName: "detailAdded"
                        text: root.model.addedText
                        color: Colors.textSecondaryReadable
                        FontScaled.size: 12
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
