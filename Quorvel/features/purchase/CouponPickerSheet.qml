import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `CouponPickerSheet`: the coupons that apply to what is bought, one row each (amount, title,
// "最划算" on the first, minimum spend, description, end date, the tick). A row ticks its coupon;
// only "确定使用" writes it into the order, "取消" and the close mark change nothing.
Rectangle {
    id: root

    required property CouponPicker picker
    readonly property purchaseColors colors: PurchaseStyle.colors(Colors.Light)

    signal closeRequested()

    implicitWidth: 580
    implicitHeight: 460
    color: root.colors.surface

    Keys.onEscapePressed: root.closeRequested()
    Component.onCompleted: root.picker.start()

    Column {
        anchors.fill: parent

        Item {
            width: parent.width
            height: 48
            Text {
                objectName: "couponPickerTitle"
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("选择优惠券")
                color: root.colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 15
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            AbstractButton {
                objectName: "couponPickerClose"
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                height: 28
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("关闭")
                focusPolicy: Qt.StrongFocus
                onClicked: root.closeRequested()
                background: Rectangle {
                    radius: 6
                    color: "transparent"
                    border.width: parent.activeFocus ? 2 : 0
                    border.color: root.colors.link
                }
                contentItem: Item {
                    SystemSymbol {
                        anchors.centerIn: parent
                        name: "xmark"
                        size: 12
                        color: root.colors.textSecondary
                    }
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: root.colors.divider }

        ScrollView {
            id: list
            objectName: "couponPickerList"
            width: parent.width
            height: root.height - 48 - 2 - footer.height
            contentWidth: availableWidth
            clip: true
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn

            Item {
                width: list.availableWidth
                implicitHeight: root.picker.rows.length === 0 ? Math.max(160, list.height) : rows.implicitHeight + 32

                Text {
                    objectName: "couponPickerEmpty"
                    visible: root.picker.rows.length === 0
                    anchors.centerIn: parent
                    text: qsTr("当前没有可用于该商品的优惠券")
                    color: root.colors.textSecondary
                    FontScaled.size: 13
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }

                Column {
                    id: rows
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 10
                    Repeater {
                        model: root.picker.rows
                        // qmllint disable unqualified
                        // qmllint disable deferred-property-id
                        delegate: PlainRadioRow {
                            id: row
                            required property var modelData
                            objectName: "couponRow." + row.modelData.id
                            width: rows.width
                            Accessible.role: Accessible.RadioButton
                            Accessible.name: row.modelData.amount + qsTr("元") + " " + row.modelData.title
                            checked: row.modelData.ticked
                            Accessible.checked: row.modelData.ticked
                            focusPolicy: Qt.StrongFocus
                            padding: 14
                            onClicked: root.picker.tick(row.modelData.id)
                            background: Rectangle {
                                radius: 10
                                color: row.modelData.ticked ? root.colors.peach : root.colors.tileBackground
                                border.width: row.activeFocus ? 2 : 1
                                border.color: row.modelData.ticked || row.activeFocus ? root.colors.accentSoft : root.colors.border
                            }
                            contentItem: Row {
                                spacing: 14
                                Row {
                                    width: 84
                                    anchors.verticalCenter: parent.verticalCenter
                                    Item {
                                        width: (84 - amountText.implicitWidth - unit.implicitWidth - 2) / 2
                                        height: 1
                                    }
                                    Text {
                                        id: amountText
                                        text: row.modelData.amount
                                        color: root.colors.coral
                                        font.bold: true
                                        FontScaled.size: 24
                                    }
                                    Item { width: 2; height: 1 }
                                    Text {
                                        id: unit
                                        anchors.baseline: amountText.baseline
                                        text: qsTr("元")
                                        color: root.colors.coral
                                        FontScaled.size: 12
                                    }
                                }
                                Column {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: row.availableWidth - 84 - 18 - 28
                                    spacing: 4
                                    Row {
                                        spacing: 6
                                        Text {
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: row.modelData.title
                                            textFormat: Text.PlainText
                                            color: root.colors.textPrimary
                                            font.weight: Font.DemiBold
                                            FontScaled.size: 13
                                        }
                                        Rectangle {
                                            objectName: "couponBest"
                                            anchors.verticalCenter: parent.verticalCenter
                                            visible: row.modelData.best
                                            width: best.implicitWidth + 12
                                            height: best.implicitHeight + 4
                                            radius: height / 2
                                            gradient: Gradient {
                                                GradientStop { position: 0; color: root.colors.couponStart }
                                                GradientStop { position: 1; color: root.colors.couponEnd }
                                            }
                                            Text {
                                                id: best
                                                anchors.centerIn: parent
                                                text: qsTr("最划算")
                                                color: root.colors.white
                                                font.weight: Font.DemiBold
                                                FontScaled.size: 10
                                                Accessible.role: Accessible.StaticText
                                                Accessible.name: text
                                            }
                                        }
                                    }
                                    Text {
                                        visible: text.length > 0
                                        text: row.modelData.minSpend
                                        color: root.colors.textSecondary
                                        FontScaled.size: 11
                                    }
                                    Text {
                                        visible: text.length > 0
                                        width: parent.width
                                        text: row.modelData.description
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        color: root.colors.textTertiary
                                        FontScaled.size: 11
                                    }
                                    Text {
                                        visible: text.length > 0
                                        text: row.modelData.validEnd
                                        color: root.colors.textTertiary
                                        FontScaled.size: 11
                                    }
                                }
                                SystemSymbol {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: row.modelData.ticked ? "checkmark.circle.fill" : "circle"
                                    size: 18
                                    color: row.modelData.ticked ? root.colors.accent : root.colors.textTertiary
                                }
                            }
                        }
                        // qmllint enable deferred-property-id
                        // qmllint enable unqualified
                    }
                }
            }
        }

        Rectangle { width: parent.width; height: 1; color: root.colors.divider }

        Item {
            id: footer
            width: parent.width
            height: buttons.implicitHeight + 24
            Row {
                id: buttons
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                PurchaseButton {
                    objectName: "couponPickerCancel"
                    text: qsTr("取消")
                    onClicked: root.closeRequested()
                }
                PurchaseButton {
                    objectName: "couponPickerConfirm"
                    prominent: true
                    enabled: root.picker.canConfirm
                    text: qsTr("确定使用")
                    onClicked: {
                        root.picker.confirm()
                        root.closeRequested()
                    }
                }
            }
        }
    }
}
