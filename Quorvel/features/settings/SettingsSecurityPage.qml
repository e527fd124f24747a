import QtQuick
import Quorvel

// The Security page: the lock at start (through the lock's password sheets) and the idle time.
Column {
    id: root

    required property SettingsNotifySecurity model

    SettingsPageTitle { text: "安全隐私" }
    SettingsCard {
        width: root.width
        SettingsRow {
            title: "启动时需要解锁"
            description: "每次打开客户端需输入锁定密码"
            SettingsSwitch {
                objectName: "appLockSwitch"
                name: qsTr("启动时需要解锁")
                on: root.model.appLock
                onFlipped: (on) => root.model.appLock = on
            }
        }
        SettingsRow {
            title: "无操作自动锁定"
            description: "闲置达到时长后自动锁定，需重新解锁"
            SettingsMenuPicker {
                objectName: "autoLockPicker"
                minimumWidth: 130
                name: qsTr("无操作自动锁定")
                enabled: root.model.appLock
                opacity: root.model.appLock ? 1 : 0.5
                options: root.model.autoLockChoices
                value: root.model.autoLock
                onPicked: (value) => root.model.autoLock = value
            }
        }
    }
}
