import QtQuick
import Quorvel

// The Notify page: the notice when transfers finish and its sound.
Column {
    id: root

    required property SettingsNotifySecurity model

    SettingsPageTitle { text: "通知提醒" }
    SettingsCard {
        width: root.width
        SettingsRow {
            title: "传输完成通知"
            description: "上传 / 下载任务完成时弹出系统通知"
            SettingsSwitch {
                objectName: "notifyDoneSwitch"
                name: qsTr("传输完成通知")
                on: root.model.notifyDone
                onFlipped: (on) => root.model.notifyDone = on
            }
        }
        SettingsRow {
            title: "提示音"
            SettingsSwitch {
                objectName: "notifySoundSwitch"
                name: qsTr("提示音")
                on: root.model.notifySound
                onFlipped: (on) => root.model.notifySound = on
            }
        }
    }
}
