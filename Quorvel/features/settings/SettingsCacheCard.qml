import QtQuick
import Quorvel

// The cache card: three kinds and their total, each with its size and clear button.
SettingsCard {
    id: root

    required property SettingsCaches model

    // qmllint disable unqualified
    Repeater {
        model: [{ "scope": "video", "title": "视频播放缓存",
                  "description": "边下边播产生的本地缓存，用于回看、续播和重复观看时免流量；访达中显示为逻辑大小会明显偏大，实际占用以此处为准" },
                { "scope": "web", "title": "网页与图片缓存", "description": "内嵌网页与图片的本地缓存，不含账号登录信息" },
                { "scope": "tmp", "title": "临时文件", "description": "实况照片、电子书解包、更新包等临时数据" },
                { "scope": "all", "title": "全部缓存", "description": "" }]

        SettingsRow {
            id: cacheRow
            required property var modelData
            objectName: "cacheRow-" + cacheRow.modelData.scope
            width: root.width
            title: cacheRow.modelData.title
            description: cacheRow.modelData.description

            Row {
                spacing: 8
                Text {
                    objectName: "cacheSize-" + cacheRow.modelData.scope
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr(cacheRow.modelData.scope === "video" ? root.model.videoCacheText
                             : cacheRow.modelData.scope === "web" ? root.model.webCacheText
                             : cacheRow.modelData.scope === "tmp" ? root.model.tmpCacheText : root.model.totalCacheText)
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                SettingsCapsuleButton {
                    objectName: "cacheClear-" + cacheRow.modelData.scope
                    anchors.verticalCenter: parent.verticalCenter
                    title: root.model.clearingScope === cacheRow.modelData.scope ? "清理中…"
                         : cacheRow.modelData.scope === "all" ? "一键清理" : "清理"
                    destructive: cacheRow.modelData.scope === "all"
                    onClicked: root.model.requestCacheClear(cacheRow.modelData.scope)
                }
            }
        }
    }
    // qmllint enable unqualified
}
