import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `KorrinRechargePage`: the currency tab's page in place of the product cards: three packs
// (500, 1000, 5000) and a card with a field for any amount, then the information line. The
// choice goes to the model's `korrinAmount`; the page's own state starts afresh each time it is
// shown.
Column {
    id: root

    required property PurchaseCenterPage page
    // The purchase window always draws light.
    readonly property purchaseColors colors: PurchaseStyle.colors(Colors.Light)
    readonly property purchaseTabTheme theme: root.page.theme

    spacing: 16

    KorrinRechargeState {
        id: recharge
        model: root.page.model
    }

    CenteredWrapLayout {
        width: root.width
        height: implicitHeight
        minItemWidth: 188
        maxItemWidth: 260
        spacing: 16

        Repeater {
            model: recharge.packs
            // qmllint disable unqualified
            delegate: PlainRadioRow {
                id: pack
                required property int modelData
                readonly property bool selected: !recharge.customSelected && root.page.model.korrinAmount === pack.modelData
                objectName: "purchase.korrin." + pack.modelData
                implicitHeight: 200
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.RadioButton
                Accessible.checkable: true
                checked: pack.selected
                Accessible.checked: pack.selected
                Accessible.name: qsTr("Korrin(%1个)").arg(pack.modelData)
                onClicked: {
                    recharge.choosePack(pack.modelData)
                    pack.forceActiveFocus()
                }
                background: RechargeCardFrame {
                    theme: root.theme
                    selected: pack.selected
                    gradientWhenSelected: true
                    foot: qsTr("长期可用 无限购买")
                    focused: pack.activeFocus
                }
                // The chosen pack's outline is the focused one's: the keyboard's mark rings it.
                FocusFrame { z: 2; anchors.margins: -4; radius: 18; shown: pack.visualFocus }
                contentItem: Item {}
                Column {
                    width: pack.width
                    topPadding: 26
                    spacing: 10
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("Korrin(%1个)").arg(pack.modelData)
                        color: root.colors.textPrimary
                        font.weight: Font.Medium
                        FontScaled.size: 18
                    }
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 2
                        Text {
                            anchors.baseline: packPrice.baseline
                            text: "¥"
                            color: root.colors.ink
                            font.weight: Font.Medium
                            FontScaled.size: 16
                        }
                        Text {
                            id: packPrice
                            text: recharge.packPrice(pack.modelData)
                            color: root.colors.ink
                            font.weight: Font.Bold
                            FontScaled.size: 44
                        }
                        Text {
                            anchors.baseline: packPrice.baseline
                            text: qsTr("元")
                            color: root.colors.ink
                            FontScaled.size: 16
                        }
                    }
                }
            }
            // qmllint enable unqualified
        }

        Item {
            id: custom
            objectName: "purchase.korrin.custom"
            implicitHeight: 200
            Accessible.role: Accessible.Grouping
            Accessible.name: qsTr("自定义")

            RechargeCardFrame {
                anchors.fill: parent
                theme: root.theme
                selected: recharge.customSelected
                gradientWhenSelected: false
                foot: qsTr("1元 = 100Korrin")
                focused: false
            }
            Column {
                width: parent.width
                topPadding: 26
                spacing: 10
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("自定义")
                    color: root.colors.textPrimary
                    font.weight: Font.Medium
                    FontScaled.size: 18
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 6
                    TextField {
                        id: field
                        objectName: "korrinCustomField"
                        anchors.verticalCenter: parent.verticalCenter
                        // 120 wide, wider where the hint would not fit (English, a larger text size).
                        width: Math.max(120, Math.ceil(placeholderMetrics.advanceWidth) + field.leftPadding + field.rightPadding + 2)
                        placeholderText: qsTr("Korrin数量")
                        text: recharge.customText
                        inputMethodHints: Qt.ImhDigitsOnly
                        color: root.colors.textPrimary
                        placeholderTextColor: root.colors.textTertiary
                        FontScaled.size: 16
                        background: Rectangle {
                            radius: 5
                            color: root.colors.surface
                            border.width: field.activeFocus ? 2 : 1
                            border.color: field.activeFocus ? root.theme.selectedBorder : root.colors.border
                        }
                        Accessible.name: qsTr("Korrin数量")
                        onActiveFocusChanged: {
                            if (field.activeFocus)
                                recharge.focusGained()
                        }
                        TextMetrics {
                            id: placeholderMetrics
                            font: field.font
                            text: field.placeholderText
                        }
                        onTextEdited: {
                            recharge.textEdited(field.text)
                            field.text = Qt.binding(() => recharge.customText)
                        }
                        onAccepted: recharge.submit()
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("个")
                        color: root.colors.textSecondary
                        FontScaled.size: 13
                    }
                }
                Text {
                    objectName: "korrinCustomHint"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: recharge.hint
                    color: root.colors.textTertiary
                    FontScaled.size: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }

    Row {
        spacing: 6
        SystemSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "info.circle"
            size: AppFontScale.scaledSize(12, AppFontScale.level)
            color: root.colors.textSecondary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Korrin可用于购买空间扩容、云下载配额、免登录下载流量等增值服务，长期可用。")
            color: root.colors.textSecondary
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
