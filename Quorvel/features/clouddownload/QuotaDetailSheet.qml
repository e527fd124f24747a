import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `QuotaDetailSheet`, shown as a sheet by the cloud download screen: the month's remaining,
// total and used link tasks on the accent card (with "购买配额" and the help article), the
// quota packages that make up the total, and the size limit of one file. Until the detail
// arrives the card shows the task list's numbers and a spinner stands for the packages.
Rectangle {
    id: root

    required property CloudDownloadScreen screen
    readonly property var card: root.screen.quotaCard

    signal answered(var answer)
    signal cancelled()

    implicitWidth: 480
    implicitHeight: column.implicitHeight
    radius: 10
    color: Colors.surface

    component Cell: Text {
        Layout.preferredWidth: 70
        horizontalAlignment: Text.AlignHCenter
        FontScaled.size: 12
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Column {
        id: column
        width: parent.width

        CloudSheetHeader {
            width: parent.width
            title: qsTr("配额详情")
            onCloseRequested: root.cancelled()
        }
        Column {
            x: 16
            width: parent.width - 32
            topPadding: 16
            bottomPadding: 16
            spacing: 14

            // ---- the card
            Rectangle {
                objectName: "quotaCard"
                width: parent.width
                height: cardRow.implicitHeight + 36
                radius: 10
                color: Colors.accentFill

                RowLayout {
                    id: cardRow
                    x: 18
                    y: 18
                    width: parent.width - 36
                    spacing: 0

                    Column {
                        Layout.preferredWidth: 1
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        spacing: 4
                        Text {
                            text: qsTr("剩余可用配额")
                            color: Colors.white
                            FontScaled.size: 12
                        }
                        Text {
                            objectName: "quotaRemainingCount"
                            text: root.card.remaining
                            color: Colors.white
                            font.weight: Font.Bold
                            FontScaled.size: 30
                            Accessible.role: Accessible.StaticText
                            Accessible.name: qsTr("剩余可用配额") + " " + text
                        }
                    }
                    Column {
                        Layout.preferredWidth: 1
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        spacing: 6
                        Text {
                            objectName: "quotaMonthTotal"
                            text: qsTr("本月总配额：%lld").replace("%lld", root.card.total)
                            color: Colors.white
                            FontScaled.size: 12
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Text {
                            objectName: "quotaUsed"
                            text: qsTr("已使用配额：%lld").replace("%lld", root.card.used)
                            color: Colors.white
                            FontScaled.size: 12
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                    Item {
                        Layout.preferredWidth: 1
                        Layout.fillWidth: true
                        Layout.preferredHeight: buy.implicitHeight
                        AbstractButton {
                            id: buy
                            objectName: "buyQuotaPackage"
                            anchors.centerIn: parent
                            leftPadding: 14
                            rightPadding: 14
                            topPadding: 6
                            bottomPadding: 6
                            Accessible.role: Accessible.Button
                            Accessible.name: qsTr("购买配额")
                            // The sheet stays open.
                            onClicked: root.screen.openQuotaPurchase()
                            background: Rectangle {
                                radius: height / 2
                                color: Colors.white
                                border.width: buy.visualFocus ? 2 : 0
                                border.color: Colors.accentMuted
                            }
                            contentItem: Text {
                                text: qsTr("购买配额")
                                color: Colors.accentFill
                                font.weight: Font.Medium
                                FontScaled.size: 12
                            }
                        }
                    }
                }
                AbstractButton {
                    id: help
                    objectName: "quotaHelp"
                    x: parent.width - width - 6
                    y: 6
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("查看帮助")
                    onClicked: root.screen.openQuotaHelp()
                    background: Rectangle {
                        radius: 4
                        color: "transparent"
                        border.width: help.visualFocus ? 2 : 0
                        border.color: Colors.white
                    }
                    contentItem: SystemSymbol {
                        name: "questionmark.circle"
                        size: 14
                        color: Qt.rgba(1, 1, 1, 0.6)
                    }
                    AppHelp {
                        text: qsTr("查看帮助")
                    }
                }
            }

            // ---- the packages
            BusyIndicator {
                objectName: "quotaLoading"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: !root.card.loaded
                running: visible
            }
            Rectangle {
                objectName: "quotaPackages"
                visible: root.card.loaded === true
                width: parent.width
                height: packages.implicitHeight + 2
                radius: 8
                color: "transparent"
                border.width: 1
                border.color: Colors.border

                Column {
                    id: packages
                    x: 1
                    y: 1
                    width: parent.width - 2

                    Rectangle {
                        width: parent.width
                        height: 30
                        radius: 8
                        color: Qt.rgba(0.5, 0.5, 0.5, 0.06)
                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 12
                            anchors.rightMargin: 12
                            spacing: 0
                            Text {
                                Layout.fillWidth: true
                                text: qsTr("配额类型")
                                color: Colors.textSecondaryReadable
                                font.weight: Font.Medium
                                FontScaled.size: 12
                            }
                            Cell {
                                text: qsTr("可用配额")
                                color: Colors.textSecondary
                                font.weight: Font.Medium
                            }
                            Cell {
                                text: qsTr("已使用")
                                color: Colors.textSecondary
                                font.weight: Font.Medium
                            }
                            Cell {
                                text: qsTr("总配额")
                                color: Colors.textSecondary
                                font.weight: Font.Medium
                            }
                        }
                    }
                    Rectangle {
                        width: parent.width
                        height: 1
                        color: Colors.divider
                    }
                    // qmllint disable unqualified
                    Repeater {
                        model: root.card.packages
                        Rectangle {
                            required property var modelData
                            required property int index
                            objectName: "quotaPackage" + index
                            width: packages.width
                            height: 30
                            // Every second row on a light grey.
                            color: index % 2 === 1 ? Qt.rgba(0.5, 0.5, 0.5, 0.04) : "transparent"
                            Accessible.role: Accessible.Row
                            Accessible.name: modelData.name + " " + modelData.surplus + " " + modelData.used + " " + modelData.count
                            RowLayout {
                                anchors.fill: parent
                                anchors.leftMargin: 12
                                anchors.rightMargin: 12
                                spacing: 0
                                Text {
                                    Layout.fillWidth: true
                                    text: modelData.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    color: Colors.textPrimary
                                    FontScaled.size: 12
                                }
                                Cell {
                                    text: modelData.surplus
                                    color: Colors.textPrimary
                                }
                                Cell {
                                    text: modelData.used
                                    color: Colors.textPrimary
                                }
                                Cell {
                                    text: modelData.count
                                    color: Colors.textPrimary
                                }
                            }
                        }
                    }
                    // qmllint enable unqualified
                    Rectangle {
                        visible: root.card.maxSize.length > 0
                        width: parent.width
                        height: 1
                        color: Colors.divider
                    }
                    Text {
                        objectName: "quotaSizeLimit"
                        visible: root.card.maxSize.length > 0
                        x: 12
                        topPadding: 8
                        bottomPadding: 8
                        text: qsTr("单文件大小限制：%lld GB").replace("%lld", root.card.maxSize)
                        color: Colors.textTertiaryReadable
                        FontScaled.size: 11
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
        }
    }
}
