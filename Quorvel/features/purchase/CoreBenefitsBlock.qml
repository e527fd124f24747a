import QtQuick
import Quorvel

// `CoreBenefitsBlock`: six core membership benefits side by side, each its icon, title and line.
Column {
    id: root

    required property var items
    readonly property purchaseColors colors: PurchaseStyle.colors(Colors.Light)

    spacing: 22

    DecoTitle {
        anchors.horizontalCenter: parent.horizontalCenter
        title: "核心权益"
    }
    Row {
        id: columns
        width: root.width
        Repeater {
            model: root.items
            // qmllint disable unqualified
            delegate: Column {
                id: benefit
                required property var modelData
                width: columns.width / Math.max(1, root.items.length)
                spacing: 6
                Item {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 48
                    height: 54
                    BundleImage { name: benefit.modelData.icon; size: 48 }
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, parent.width - 8)
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: qsTr(benefit.modelData.title)
                    color: root.colors.textPrimary
                    font.bold: true
                    FontScaled.size: 15
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, parent.width - 8)
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: qsTr(benefit.modelData.desc)
                    color: root.colors.textTertiary
                    FontScaled.size: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            // qmllint enable unqualified
        }
    }
}
