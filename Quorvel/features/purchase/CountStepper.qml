import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `CountStepper`: the quick-count chips (none when `quick` is empty), minus, the count and plus,
// then "份". It shows `count` and reports every count asked for through `changeRequested`,
// unclamped: minus is off below 2, plus from `max` on, and a chip reports its own value.
Row {
    id: root

    required property int count
    // The purchase window always draws light.
    readonly property purchaseColors colors: PurchaseStyle.colors(Colors.Light)
    required property int max
    property var quick: []
    required property color accent

    signal changeRequested(int value)

    spacing: 8

    Repeater {
        model: root.quick
        // qmllint disable unqualified
        delegate: AbstractButton {
            id: chip
            required property int modelData
            readonly property bool current: root.count === chip.modelData
            objectName: "countChip" + chip.modelData
            anchors.verticalCenter: parent.verticalCenter
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: String(chip.modelData)
            onClicked: root.changeRequested(chip.modelData)
            leftPadding: 8
            rightPadding: 8
            topPadding: 4
            bottomPadding: 4
            background: Rectangle {
                radius: 6
                color: "transparent"
                border.width: chip.activeFocus ? 2 : 1
                border.color: chip.current || chip.activeFocus ? root.accent : root.colors.border
            }
            contentItem: Text {
                text: String(chip.modelData)
                color: chip.current ? root.accent : root.colors.textSecondary
                font.weight: chip.current ? Font.DemiBold : Font.Normal
                FontScaled.size: 12
            }
        }
        // qmllint enable unqualified
    }

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: stepper.implicitWidth
        height: 28
        radius: 6
        color: "transparent"
        border.width: 1
        border.color: root.colors.border

        Row {
            id: stepper
            AbstractButton {
                id: minus
                objectName: "countMinus"
                width: 28
                height: 28
                enabled: root.count >= 2
                opacity: enabled ? 1 : 0.35
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("减少")
                onClicked: root.changeRequested(root.count - 1)
                background: FocusFrame {}
                contentItem: Item {
                    SystemSymbol {
                        anchors.centerIn: parent
                        name: "minus"
                        size: 11
                        color: root.colors.textPrimary
                    }
                }
            }
            Text {
                objectName: "countValue"
                width: 44
                height: 28
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: String(root.count)
                color: root.colors.textPrimary
                font.weight: Font.Medium
                FontScaled.size: 14
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            AbstractButton {
                id: plus
                objectName: "countPlus"
                width: 28
                height: 28
                enabled: root.count < root.max
                opacity: enabled ? 1 : 0.35
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("增加")
                onClicked: root.changeRequested(root.count + 1)
                background: FocusFrame {}
                contentItem: Item {
                    SystemSymbol {
                        anchors.centerIn: parent
                        name: "plus"
                        size: 11
                        color: root.colors.textPrimary
                    }
                }
            }
        }
    }

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("份")
        color: root.colors.textSecondary
        FontScaled.size: 12
    }
}
