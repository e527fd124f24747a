import QtQuick
import Quorvel

// `SecurityCertBlock`: the service's security certifications, six badges on one card.
Column {
    id: root

    required property var items
    readonly property purchaseColors colors: PurchaseStyle.colors(Colors.Light)

    spacing: 18

    DecoTitle {
        anchors.horizontalCenter: parent.horizontalCenter
        title: "安全资质顶格认证"
        leadingIcon: "security_qualification"
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: qsTr("平台已通过多项信息安全、隐私保护与云服务相关认证")
        color: root.colors.textSecondary
        FontScaled.size: 13
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Rectangle {
        objectName: "securityCertCard"
        width: root.width
        height: badges.implicitHeight + 40
        radius: 14
        color: root.colors.surface
        border.width: 1
        border.color: root.colors.border
        Row {
            id: badges
            y: 20
            width: parent.width
            Repeater {
                model: root.items
                // qmllint disable unqualified
                delegate: Column {
                    id: badge
                    required property var modelData
                    width: badges.width / Math.max(1, root.items.length)
                    spacing: 8
                    BundleImage { anchors.horizontalCenter: parent.horizontalCenter; name: badge.modelData.icon; size: 40 }
                    Text {
                        objectName: "securityCertName"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(implicitWidth, parent.width - 8)
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: badge.modelData.title
                        textFormat: Text.PlainText
                        color: root.colors.textPrimary
                        font.weight: Font.DemiBold
                        FontScaled.size: 14
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(implicitWidth, parent.width - 8)
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: qsTr(badge.modelData.desc)
                        color: root.colors.textSecondary
                        FontScaled.size: 12
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
                // qmllint enable unqualified
            }
        }
    }
}
