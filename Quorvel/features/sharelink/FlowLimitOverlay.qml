import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `FlowLimitOverlay`: the traffic limit of download without login for one link, over a dimmed
// backdrop (a click on it cancels): the question, the rule with the traffic used, a number, a
// unit, "购买流量 ›", "取消" and "确定". An entry that is no positive number confirms no limit.
Item {
    id: root

    required property FlowLimitModel entry

    signal cancelled()
    signal bought()
    signal confirmed()

    Rectangle {
        objectName: "flowLimitBackdrop"
        anchors.fill: parent
        color: Colors.black
        opacity: 0.42

        MouseArea {
            anchors.fill: parent
            onClicked: root.cancelled()
        }
    }
    Rectangle {
        objectName: "flowLimitPanel"
        anchors.centerIn: parent
        width: 520
        height: panel.implicitHeight
        radius: 12
        color: Colors.surface

        MouseArea { anchors.fill: parent }
        Column {
            id: panel
            width: parent.width

            Item {
                width: parent.width
                height: title.implicitHeight + 32

                Text {
                    id: title
                    x: 22
                    y: 18
                    text: qsTr("信息提示")
                    color: Colors.textPrimary
                    font.weight: Font.DemiBold
                    FontScaled.size: 16
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                AbstractButton {
                    objectName: "flowLimitClose"
                    anchors.right: parent.right
                    anchors.rightMargin: 18
                    anchors.verticalCenter: title.verticalCenter
                    width: 24
                    height: 24
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("关闭")
                    onClicked: root.cancelled()
                    contentItem: Item {
                        SystemSymbol {
                            anchors.centerIn: parent
                            name: "xmark"
                            size: AppFontScale.scaledSize(13, AppFontScale.level)
                            color: Colors.textSecondary
                        }
                    }
                    background: Item {}
                }
            }
            Row {
                x: 22
                width: parent.width - 44
                spacing: 14

                SystemSymbol {
                    name: "exclamationmark.circle.fill"
                    size: 38
                    color: Colors.flowLimitWarning
                }
                Column {
                    width: parent.width - 52
                    spacing: 6

                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: qsTr("确定对此链接设置免登录下载限制流量？")
                        color: Colors.textPrimary
                        font.weight: Font.Medium
                        FontScaled.size: 14
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Text {
                        objectName: "flowLimitNote"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: root.entry.note
                        color: Colors.textTertiaryReadable
                        FontScaled.size: 12
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
            Row {
                x: 22
                topPadding: 18
                spacing: 8

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("设置：")
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 13
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: custom.implicitWidth + 24
                    height: 32
                    radius: 6
                    color: "transparent"
                    border.width: 1
                    border.color: Colors.border

                    Text {
                        id: custom
                        anchors.centerIn: parent
                        text: qsTr("自定义")
                        color: Colors.textPrimary
                        FontScaled.size: 13
                    }
                }
                TextField {
                    id: valueField
                    objectName: "flowLimitEntry"
                    anchors.verticalCenter: parent.verticalCenter
                    // Wide enough for its placeholder (English, a larger text size).
                    width: Math.max(130, implicitWidth)
                    height: 32
                    leftPadding: 10
                    rightPadding: 10
                    topPadding: 0
                    bottomPadding: 0
                    text: root.entry.value
                    placeholderText: qsTr("请输入数值")
                    placeholderTextColor: Colors.textTertiaryReadable
                    color: Colors.textPrimary
                    FontScaled.size: 13
                    Accessible.name: qsTr("请输入数值")
                    onTextEdited: root.entry.value = text
                    background: Rectangle {
                        radius: 6
                        color: Colors.cardBackground
                        border.width: valueField.activeFocus ? 2 : 1
                        border.color: valueField.activeFocus ? Colors.accentMuted : Colors.border
                    }
                }
                ComboBox {
                    id: unitBox
                    objectName: "flowLimitUnit"
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: 72
                    implicitHeight: 32
                    model: root.entry.units
                    currentIndex: root.entry.unitIndex
                    FontScaled.size: 13
                    Accessible.name: qsTr("单位")
                    onActivated: (index) => { root.entry.unitIndex = index }
                    background: Rectangle {
                        radius: 6
                        color: Colors.surface
                        border.width: unitBox.visualFocus ? 2 : 1
                        border.color: unitBox.visualFocus ? Colors.accentMuted : Colors.border
                    }
                    contentItem: Text {
                        leftPadding: 10
                        text: unitBox.displayText
                        color: Colors.textPrimary
                        verticalAlignment: Text.AlignVCenter
                        FontScaled.size: 13
                    }
                }
                AbstractButton {
                    id: buy
                    objectName: "flowLimitBuy"
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: implicitContentWidth
                    implicitHeight: implicitContentHeight
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("购买流量 ›")
                    onClicked: root.bought()
                    background: Item {}
                    contentItem: Text {
                        text: qsTr("购买流量 ›")
                        color: Colors.accentText
                        FontScaled.size: 13
                    }
                }
            }
            Item {
                width: parent.width
                height: buttons.implicitHeight + 38

                Row {
                    id: buttons
                    anchors.right: parent.right
                    anchors.rightMargin: 22
                    y: 20
                    spacing: 12

                    PCModalButton {
                        objectName: "flowLimitCancel"
                        title: "取消"
                        onClicked: root.cancelled()
                    }
                    PCModalButton {
                        objectName: "flowLimitConfirm"
                        title: "确定"
                        primary: true
                        onClicked: root.confirmed()
                    }
                }
            }
        }
    }
}
