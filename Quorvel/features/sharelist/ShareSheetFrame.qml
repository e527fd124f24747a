import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The frame of the share-link page's two confirmation sheets (500 wide): the header "信息提示"
// with its close control, a divider, the orange warning mark beside the sheet's texts, and the
// buttons "取消" and "确定" (126 × 38). The sheet puts its texts in `texts` and sets `hint`
// (shown before the close button) and whether the confirmation is enabled.
Rectangle {
    id: root

    property string hint: ""
    property bool confirmEnabled: true
    property bool textsFillWidth: true
    default property alias texts: textColumn.data
    property alias textSpacing: textColumn.spacing

    signal cancelPressed()
    signal confirmPressed()

    implicitWidth: 500
    implicitHeight: header.height + 1 + content.implicitHeight + 28 + buttons.implicitHeight + 24 + 28
    color: Colors.surface

    Item {
        id: header
        width: parent.width
        height: 52

        Text {
            anchors.centerIn: parent
            text: qsTr("信息提示")
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 15
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.hint.length > 0
                text: qsTr(root.hint)
                color: Colors.textTertiaryReadable
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            AbstractButton {
                id: closeButton
                objectName: "shareSheetClose"
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 22
                implicitHeight: 22
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("关闭")
                onClicked: root.cancelPressed()
                background: Rectangle {
                    radius: 4
                    color: "transparent"
                    border.width: closeButton.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                }
                contentItem: Item {
                    SystemSymbol {
                        anchors.centerIn: parent
                        name: "xmark"
                        size: AppFontScale.scaledSize(13, AppFontScale.level)
                        color: Colors.textTertiary
                    }
                }
            }
        }
    }
    Rectangle {
        id: divider
        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: Colors.divider
    }
    Row {
        id: content
        anchors.top: divider.bottom
        anchors.topMargin: 28
        x: root.textsFillWidth ? 44 : (root.width - implicitWidth) / 2
        width: root.textsFillWidth ? root.width - 88 : implicitWidth
        spacing: 18

        Rectangle {
            width: 50
            height: 50
            radius: 25
            color: Colors.shareSheetWarning
            Accessible.ignored: true

            Text {
                anchors.centerIn: parent
                text: "!"
                color: Colors.white
                font.weight: Font.Bold
                font.pixelSize: 27
            }
        }
        Column {
            id: textColumn
            width: root.textsFillWidth ? content.width - 50 - 18 : implicitWidth
        }
    }
    Row {
        id: buttons
        anchors.top: content.bottom
        anchors.topMargin: 24
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 16

        AbstractButton {
            id: cancelButton
            objectName: "shareSheetCancel"
            implicitWidth: 126
            implicitHeight: 38
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("取消")
            onClicked: root.cancelPressed()
            background: Rectangle {
                radius: 7
                color: "transparent"
                border.width: cancelButton.visualFocus ? 2 : 1
                border.color: cancelButton.visualFocus ? Colors.accentMuted : Colors.border
            }
            contentItem: Text {
                text: qsTr("取消")
                color: Colors.textPrimary
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                FontScaled.size: 13
            }
        }
        AbstractButton {
            id: confirmButton
            objectName: "shareSheetConfirm"
            implicitWidth: 126
            implicitHeight: 38
            enabled: root.confirmEnabled
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("确定")
            onClicked: root.confirmPressed()
            background: Rectangle {
                radius: 7
                color: root.confirmEnabled ? Colors.accentFill : Colors.textQuaternary
                border.width: confirmButton.visualFocus ? 2 : 0
                border.color: Colors.accentMuted
            }
            contentItem: Text {
                text: qsTr("确定")
                color: Colors.white
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                FontScaled.size: 13
            }
        }
    }
}
