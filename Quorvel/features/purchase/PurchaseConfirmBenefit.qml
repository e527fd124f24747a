import QtQuick
import Quorvel

// The order confirmation's chosen benefit with its box.
Column {
    id: root

    required property PurchaseSheetPage sheet
    readonly property purchaseColors colors: PurchaseStyle.colors(Colors.Light)

    width: parent.width
    spacing: 8
    Row {
        spacing: 8
        Text {
            anchors.baseline: benefit.baseline
            text: qsTr("已选权益：")
            color: root.colors.textSecondary
            FontScaled.size: 13
        }
        Text {
            id: benefit
            objectName: "confirmBenefit"
            text: root.sheet.benefitText
            textFormat: Text.PlainText
            color: root.colors.link
            font.weight: Font.DemiBold
            FontScaled.size: 15
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    Rectangle {
        objectName: "confirmProductBox"
        visible: root.sheet.hasProduct
        width: root.width
        height: productBox.implicitHeight + 24
        radius: 8
        color: root.colors.panelFill
        Column {
            id: productBox
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 6
            Text {
                visible: text.length > 0
                width: parent.width
                text: root.sheet.productDesc
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: root.colors.textSecondary
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "confirmLimitNote"
                width: parent.width
                text: qsTr(root.sheet.limitNote)
                wrapMode: Text.Wrap
                color: root.colors.error
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
