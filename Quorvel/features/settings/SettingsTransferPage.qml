import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The Transfer page: the ball, downloads, uploads and the rest. Every value and decision is the
// model's.
Column {
    id: root

    required property SettingsTransfer model
    readonly property var counts: [{ "value": 1, "label": "1" }, { "value": 2, "label": "2" }, { "value": 3, "label": "3" },
                                   { "value": 4, "label": "4" }, { "value": 5, "label": "5" }]

    SettingsPageTitle { text: "传输设置" }

    SettingsSectionHeading { text: "悬浮球" }
    SettingsCard {
        width: root.width
        SettingsRow {
            title: "传输悬浮球"
            description: "在桌面显示传输悬浮球，支持拖拽文件上传，并实时显示上传、下载速度"
            SettingsMenuPicker {
                objectName: "ballModePicker"
                minimumWidth: 140
                name: qsTr("传输悬浮球")
                options: [{ "value": "drag", "label": "拖拽文件时显示" }, { "value": "always", "label": "一直显示" },
                          { "value": "off", "label": "不显示" }]
                value: root.model.floatingUploadBallMode
                onPicked: (value) => root.model.floatingUploadBallMode = value
            }
        }
    }

    SettingsSectionHeading { text: "下载" }
    SettingsCard {
        width: root.width
        SettingsRow {
            title: "下载文件保存位置"
            Row {
                spacing: 8
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(280, pathText.implicitWidth + 16)
                    height: pathText.implicitHeight + 8
                    radius: 5
                    color: Colors.cardBackground
                    Text {
                        id: pathText
                        objectName: "downloadPath"
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 16
                        text: root.model.downloadDirectory
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        color: Colors.textSecondaryReadable
                        font.family: "monospace"
                        FontScaled.size: 12
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
                SettingsCapsuleButton {
                    anchors.verticalCenter: parent.verticalCenter
                    title: "更改"
                    onClicked: root.model.chooseDownloadDirectory()
                }
                SettingsCapsuleButton {
                    objectName: "resetDownloadPath"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.model.hasChosenDownloadDirectory
                    title: "恢复默认"
                    onClicked: root.model.resetDownloadDirectory()
                }
            }
        }
        SettingsRow {
            title: "每次下载都询问保存位置"
            SettingsSwitch {
                name: qsTr("每次下载都询问保存位置")
                on: root.model.askDownloadPath
                onFlipped: (on) => root.model.askDownloadPath = on
            }
        }
        SettingsRow {
            title: "同时下载最大任务数"
            SettingsMenuPicker {
                objectName: "maxDownloadPicker"
                minimumWidth: 70
                name: qsTr("同时下载最大任务数")
                verbatim: true
                options: root.counts
                value: root.model.maxDownload
                onPicked: (value) => root.model.maxDownload = value
            }
        }
        SettingsRow {
            title: "下载限速"
            description: "限制下载速度以减少对网络的影响"
            SpeedLimitControl {
                objectName: "downloadLimit"
                name: qsTr("下载限速")
                limited: root.model.speedLimited
                cap: root.model.speedCapMB
                onLimitedAsked: (limited) => root.model.speedLimited = limited
                onCapTyped: (cap) => root.model.speedCapMB = cap
            }
        }
        SettingsRow {
            title: "下载完成后自动打开"
            description: "单个文件直接打开，文件夹打开所在目录"
            SettingsSwitch {
                name: qsTr("下载完成后自动打开")
                on: root.model.autoOpenAfterDownload
                onFlipped: (on) => root.model.autoOpenAfterDownload = on
            }
        }
        SettingsRow {
            title: "文件完整性自动校验"
            description: "开启则下载时自动校验，关闭时不进行校验"
            SettingsSwitch {
                name: qsTr("文件完整性自动校验")
                on: root.model.downloadIntegrityCheckEnabled
                onFlipped: (on) => root.model.downloadIntegrityCheckEnabled = on
            }
        }
    }

    SettingsSectionHeading { text: "上传" }
    SettingsCard {
        width: root.width
        SettingsRow {
            title: "同时上传最大任务数"
            SettingsMenuPicker {
                minimumWidth: 70
                name: qsTr("同时上传最大任务数")
                verbatim: true
                options: root.counts
                value: root.model.maxUpload
                onPicked: (value) => root.model.maxUpload = value
            }
        }
        SettingsRow {
            objectName: "uploadFilterRow"
            title: "上传过滤文件"
            description: root.model.uploadFilter
            verbatimDescription: true
            SettingsCapsuleButton {
                objectName: "editUploadFilter"
                title: "编辑"
                onClicked: root.model.editUploadFilter()
            }
        }
        SettingsRow {
            title: "上传限速"
            description: "限制上传速度以减少对网络的影响"
            SpeedLimitControl {
                objectName: "uploadLimit"
                name: qsTr("上传限速")
                limited: root.model.uploadSpeedLimited
                cap: root.model.uploadSpeedCapMB
                onLimitedAsked: (limited) => root.model.uploadSpeedLimited = limited
                onCapTyped: (cap) => root.model.uploadSpeedCapMB = cap
            }
        }
    }

    SettingsSectionHeading { text: "其他" }
    SettingsCard {
        width: root.width
        SettingsRow {
            title: "启动后自动开始未完成任务"
            description: "开启后，启动 Quorvel 将自动开始传输管理中未完成的上传和下载任务"
            SettingsSwitch {
                name: qsTr("启动后自动开始未完成任务")
                on: root.model.resumeUnfinishedTransfersOnLaunch
                onFlipped: (on) => root.model.resumeUnfinishedTransfersOnLaunch = on
            }
        }
        SettingsRow {
            title: "传输完成后关机"
            description: "所有上传、下载任务完成后自动关机，关机前会弹出确认窗口，60 秒内未操作则执行"
            Row {
                spacing: 18
                Row {
                    spacing: 6
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("当次有效")
                        color: Colors.textSecondaryReadable
                        FontScaled.size: 13
                        Accessible.ignored: true
                    }
                    SettingsSwitch {
                        objectName: "shutdownOnceSwitch"
                        anchors.verticalCenter: parent.verticalCenter
                        name: qsTr("当次有效")
                        on: root.model.shutdownOnce
                        onFlipped: (on) => root.model.setShutdownSwitch(false, on)
                    }
                }
                Row {
                    spacing: 6
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("始终有效")
                        color: Colors.textSecondaryReadable
                        FontScaled.size: 13
                        Accessible.ignored: true
                    }
                    SettingsSwitch {
                        objectName: "shutdownAlwaysSwitch"
                        anchors.verticalCenter: parent.verticalCenter
                        name: qsTr("始终有效")
                        on: root.model.shutdownAlways
                        onFlipped: (on) => root.model.setShutdownSwitch(true, on)
                    }
                }
            }
        }
    }
}
