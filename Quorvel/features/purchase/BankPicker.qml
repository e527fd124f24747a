import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `BankPicker`: the bank of a bank-card payment. A switch between online banking and credit
// card (switching selects the kind's first bank) over a grid of the kind's banks, each a tile of
// its logo and name; a tile selects its bank.
Column {
    id: root

    required property PurchaseSheetPage sheet
    // The grid's adaptive column: as many tiles of this width range across as fit.
    property real minTileWidth: 92
    property real maxTileWidth: 120
    property real tileSpacing: 8
    readonly property purchaseColors colors: PurchaseStyle.colors(Colors.Light)
    readonly property purchaseTabTheme theme: root.sheet.theme
    // A tile holds its bank's name on one line: the narrowest tile is as wide as the longest
    // name asks (English, a larger text size), within the picker's width.
    readonly property real fittingTileWidth: {
        // The font is read here so that the widths follow the text size.
        if (!nameMetrics.font)
            return root.minTileWidth
        let widest = 0
        for (const bank of root.sheet.method.bankTiles)
            widest = Math.max(widest, Math.ceil(nameMetrics.advanceWidth(qsTr(bank.name))))
        return Math.min(root.width, Math.max(root.minTileWidth, widest + 8 + 20 + 6 + 8 + 2))
    }

    spacing: 10

    // The names' font, measured for the tiles' width.
    Text {
        id: nameSample
        visible: false
        FontScaled.size: 12
    }
    FontMetrics {
        id: nameMetrics
        font: nameSample.font
    }

    Rectangle {
        objectName: "bankKindSwitch"
        width: kinds.implicitWidth + 4
        height: kinds.implicitHeight + 4
        radius: 7
        color: root.colors.panelFill
        Row {
            id: kinds
            x: 2
            y: 2
            Repeater {
                model: [{ credit: false, title: "网上银行" }, { credit: true, title: "信用卡" }]
                // qmllint disable unqualified
                delegate: PlainTabButton {
                    id: kind
                    required property var modelData
                    readonly property bool chosen: root.sheet.method.creditCard === kind.modelData.credit
                    objectName: kind.modelData.credit ? "bankKind.creditCard" : "bankKind.onlineBank"
                    Accessible.role: Accessible.PageTab
                    Accessible.name: qsTr(kind.modelData.title)
                    Accessible.selected: kind.chosen
                    focusPolicy: Qt.StrongFocus
                    leftPadding: 14
                    rightPadding: 14
                    topPadding: 3
                    bottomPadding: 3
                    onClicked: root.sheet.method.chooseBankKind(kind.modelData.credit)
                    background: Rectangle {
                        radius: 5
                        color: kind.chosen ? root.colors.surface : "transparent"
                        border.width: kind.activeFocus ? 2 : 0
                        border.color: root.colors.link
                    }
                    contentItem: Text {
                        text: qsTr(kind.modelData.title)
                        color: root.colors.textPrimary
                        font.weight: kind.chosen ? Font.DemiBold : Font.Normal
                        FontScaled.size: 12
                    }
                }
                // qmllint enable unqualified
            }
        }
    }

    CenteredWrapLayout {
        objectName: "bankGrid"
        width: root.width
        minItemWidth: root.fittingTileWidth
        maxItemWidth: Math.max(root.maxTileWidth, root.fittingTileWidth)
        spacing: root.tileSpacing

        Repeater {
            model: root.sheet.method.bankTiles
            // qmllint disable unqualified
            delegate: PlainRadioRow {
                id: tile
                required property var modelData
                required property int index
                objectName: "bankTile." + tile.modelData.name
                implicitHeight: 32
                Accessible.role: Accessible.RadioButton
                Accessible.name: qsTr(tile.modelData.name)
                checked: tile.modelData.selected
                Accessible.checked: tile.modelData.selected
                focusPolicy: Qt.StrongFocus
                leftPadding: 8
                rightPadding: 8
                onClicked: root.sheet.method.chooseBank(tile.index)
                background: Rectangle {
                    radius: 6
                    color: tile.modelData.selected ? root.theme.pillBg : root.colors.tileBackground
                    border.width: tile.activeFocus ? 2 : 1
                    border.color: tile.modelData.selected || tile.activeFocus ? root.theme.selectedBorder : root.colors.border
                }
                contentItem: Row {
                    spacing: 6
                    BundleImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: tile.modelData.logo
                        size: 20
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(0, tile.availableWidth - 26)
                        text: qsTr(tile.modelData.name)
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: root.colors.textPrimary
                        FontScaled.size: 12
                    }
                }
            }
            // qmllint enable unqualified
        }
    }
}
