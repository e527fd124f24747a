import QtQuick
import Quorvel

// The order confirmation's space gift, shown where the order gives space.
Column {
    id: root

    required property PurchaseSheetPage sheet
    readonly property purchaseColors colors: PurchaseStyle.colors(Colors.Light)

    objectName: "purchase.giveSpace"
    visible: root.sheet.giveSpace.showsGiveSpace
    width: parent.width
    spacing: 8
    Row {
        spacing: 12
        PurchaseConfirmRowLabel { topPadding: 0; text: qsTr("赠送空间：") }
        Row {
            spacing: 8
            Repeater {
                model: root.sheet.giveSpace.giveSpaceTexts
                // qmllint disable unqualified
                delegate: Text {
                    required property string modelData
                    text: modelData
                    textFormat: Text.StyledText
                    color: root.colors.textPrimary
                    FontScaled.size: 13
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text.replace(/<[^>]*>/g, "")
                }
                // qmllint enable unqualified
            }
        }
    }
    Rectangle {
        objectName: "confirmGiveSpaceBox"
        visible: root.sheet.giveSpace.showsGiveSpaceBox
        x: 88
        width: root.width - 88
        height: giftColumn.implicitHeight + 24
        radius: 8
        color: root.colors.panelFill
        Column {
            id: giftColumn
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 4
            Repeater {
                model: root.sheet.giveSpace.giveSpaceParagraphs
                // qmllint disable unqualified
                delegate: Text {
                    required property string modelData
                    width: giftColumn.width
                    text: modelData
                    textFormat: Text.StyledText
                    wrapMode: Text.Wrap
                    color: root.colors.textSecondary
                    FontScaled.size: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text.replace(/<[^>]*>/g, "")
                }
                // qmllint enable unqualified
            }
        }
    }
}
