import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The General page: account, start-up, the main panel, clipboard and associations, the lists and
// the caches. Every value and decision is the model's.
Column {
    id: root

    required property SettingsGeneral model

    Component.onCompleted: root.model.pageShown()

    SettingsPageTitle { text: "基础设置" }

    SettingsSectionHeading { text: "账号" }
    SettingsCard {
        width: root.width
        Item {
            objectName: "accountRow"
            width: parent.width
            implicitHeight: Math.max(44, accountTexts.implicitHeight) + 26

            CachedAvatar {
                id: avatar
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                size: 44
                url: root.model.avatarURL
            }
            Column {
                id: accountTexts
                anchors.left: avatar.right
                anchors.leftMargin: 12
                anchors.right: logout.left
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3
                Text {
                    objectName: "accountName"
                    width: parent.width
                    text: qsTr(root.model.userName)
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Colors.textPrimary
                    font.weight: Font.Medium
                    FontScaled.size: 14
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Row {
                    spacing: 6
                    Text {
                        objectName: "accountLine"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.model.accountNumber.length > 0
                        text: qsTr("Zarn账号") + "_" + root.model.accountNumber
                        color: Colors.textSecondaryReadable
                        FontScaled.size: 11
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    VipBadge {
                        anchors.verticalCenter: parent.verticalCenter
                        vipName: root.model.vipName
                        badgeHeight: 14
                    }
                }
            }
            SettingsCapsuleButton {
                id: logout
                objectName: "logoutButton"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                title: "退出登录"
                destructive: true
                onClicked: root.model.logout()
            }
        }
        SettingsRow {
            objectName: "forgetLoginRow"
            visible: root.model.canForgetSavedLogin
            title: "退出时同时删除本机保存的登录信息"
            description: "清除后下次登录需重新输入账号密码"
            CheckBox {
                id: forget
                objectName: "forgetLoginCheck"
                checked: root.model.forgetSavedLogin
                onToggled: root.model.forgetSavedLogin = forget.checked
                padding: 0
                indicator: CheckIndicator {
                    control: forget
                }
                Accessible.name: qsTr("退出时同时删除本机保存的登录信息")
            }
        }
    }

    SettingsSectionHeading { text: "启动" }
    SettingsCard {
        width: root.width
        SettingsRow {
            title: "开机自动启动"
            description: "登录系统后自动运行 Quorvel"
            SettingsSwitch {
                objectName: "launchAtLoginSwitch"
                name: qsTr("开机自动启动")
                on: root.model.launchAtLogin
                onFlipped: (on) => root.model.launchAtLogin = on
            }
        }
        SettingsRow {
            title: "启动后自动检查更新"
            SettingsSwitch {
                name: qsTr("启动后自动检查更新")
                on: root.model.autoCheckUpdate
                onFlipped: (on) => root.model.autoCheckUpdate = on
            }
        }
    }

    SettingsSectionHeading { text: "主面板" }
    SettingsCard {
        width: root.width
        SettingsRow {
            title: "外观"
            AppearancePicker {}
        }
        SettingsRow {
            title: "语言"
            SettingsMenuPicker {
                objectName: "languagePicker"
                minimumWidth: 120
                name: qsTr("语言")
                verbatim: true
                options: [{ "value": "zh-Hans", "label": "简体中文" }, { "value": "zh-Hant", "label": "繁體中文" },
                          { "value": "en", "label": "English" }]
                value: root.model.language
                onPicked: (value) => root.model.setLanguage(value)
            }
        }
        SettingsRow {
            title: "字体大小"
            FontSizePicker {
                model: root.model.fontSizePicker
            }
        }
        SettingsRow {
            title: "点击关闭按钮时"
            Row {
                spacing: 14
                SettingsRadio {
                    title: "最小化到系统托盘"
                    selected: root.model.closeAction === "tray"
                    onClicked: root.model.closeAction = "tray"
                }
                SettingsRadio {
                    title: "退出程序"
                    selected: root.model.closeAction === "quit"
                    onClicked: root.model.closeAction = "quit"
                }
            }
        }
    }

    SettingsSectionHeading { text: "剪贴板与文件关联" }
    SettingsCard {
        width: root.width
        SettingsRow {
            title: "自动识别剪贴板磁力链"
            description: "打开 Quorvel 时，若剪贴板是磁力链或 ed2k 链接则弹出添加云下载"
            SettingsSwitch {
                name: qsTr("自动识别剪贴板磁力链")
                on: root.model.autoDetectMagnet
                onFlipped: (on) => root.model.autoDetectMagnet = on
            }
        }
        SettingsRow {
            title: "监听分享链接&口令"
            description: "开启后自动监听剪贴板中的 Zarn 分享链接和口令"
            SettingsSwitch {
                name: qsTr("监听分享链接&口令")
                on: root.model.autoDetectShareLink
                onFlipped: (on) => root.model.autoDetectShareLink = on
            }
        }
        SettingsRow {
            title: "启动时关联BT种子文件(.torrent文件)"
            description: "开启后在浏览器或文件夹点击 .torrent 文件将唤起客户端"
            SettingsSwitch {
                name: qsTr("启动时关联BT种子文件(.torrent文件)")
                on: root.model.associateTorrentFiles
                onFlipped: (on) => root.model.associateTorrentFiles = on
            }
        }
        SettingsRow {
            title: "关联下载链接(magnet / ed2k)"
            description: "开启后在浏览器点磁力链或电驴链接将唤起客户端并添加云下载"
            SettingsSwitch {
                name: qsTr("关联下载链接(magnet / ed2k)")
                on: root.model.associateDownloadLinks
                onFlipped: (on) => root.model.associateDownloadLinks = on
            }
        }
    }

    SettingsSectionHeading { text: "列表设置" }
    SettingsCard {
        width: root.width
        SettingsRow {
            title: "单击文件夹名称时"
            description: "选中文件夹：单击选中，双击进入\n进入文件夹：单击名称直接进入，点击图标选中"
            SettingsMenuPicker {
                minimumWidth: 140
                name: qsTr("单击文件夹名称时")
                options: [{ "value": "select", "label": "选中文件夹" }, { "value": "open", "label": "进入文件夹" }]
                value: root.model.folderNameClickAction
                onPicked: (value) => root.model.folderNameClickAction = value
            }
        }
        SettingsRow {
            title: "文件列表显示复选框"
            description: "开启后，每个文件图标前会显示复选框，方便多选操作"
            SettingsSwitch {
                name: qsTr("文件列表显示复选框")
                on: root.model.showListCheckboxes
                onFlipped: (on) => root.model.showListCheckboxes = on
            }
        }
        SettingsRow {
            title: "分页方式"
            description: "滚动：滚动到底部自动加载更多\n分页：列表底部显示页码手动翻页"
            SettingsMenuPicker {
                minimumWidth: 110
                name: qsTr("分页方式")
                options: [{ "value": "scroll", "label": "滚动" }, { "value": "paged", "label": "分页" }]
                value: root.model.filesPagingMode
                onPicked: (value) => root.model.filesPagingMode = value
            }
        }
        SettingsRow {
            title: "每页文件数"
            description: "分页方式为「分页」时每页显示的文件数量"
            SettingsMenuPicker {
                objectName: "pageSizePicker"
                minimumWidth: 110
                name: qsTr("每页文件数")
                options: root.model.pageSizeChoices
                value: root.model.filesPageSize
                onPicked: (value) => root.model.filesPageSize = value
            }
        }
    }

    SettingsSectionHeading { text: "缓存管理" }
    SettingsCacheCard {
        width: root.width
        model: root.model.caches
    }
}
