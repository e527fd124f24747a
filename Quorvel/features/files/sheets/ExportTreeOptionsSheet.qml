import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `ExportTreeOptionsSheet`: how many levels of the chosen items' folder tree to export (1 to 25,
// 25 to start with) or all of them, 640 by 330. "确定" (Return) exports to the chosen depth,
// "导出全部" without a limit; the pane closes the sheet when it takes the export.
Popup {
    id: root

    required property FilesHostedSheets view
    // The depth chosen in the menu.
    property int selectedDepth: 25

    objectName: "exportTreeOptionsSheet"
    anchors.centerIn: parent
    width: 640
    height: 330
    padding: 0
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    onOpened: {
        root.selectedDepth = 25
        confirm.forceActiveFocus()
    }
    // Shown while the state holds; every way of closing clears it.
    readonly property bool shows: root.view.showsTreeExportOptions
    onShowsChanged: root.shows ? root.open() : root.close()
    Component.onCompleted: if (root.shows) root.open()
    onClosed: if (root.shows) root.view.closeTreeExportOptions()

    background: Rectangle {
        radius: 12
        color: Colors.surface
        border.width: 1
        border.color: Colors.outline
    }

    // The content's ids make the assignment immediate, which a sheet made once per screen can take.
    // qmllint disable deferred-property-id
    contentItem: ColumnLayout {
        spacing: 0
        Keys.onReturnPressed: root.view.exportTree(root.selectedDepth)
        Keys.onEnterPressed: root.view.exportTree(root.selectedDepth)

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 22
            Layout.rightMargin: 22
            Layout.topMargin: 15
            Layout.bottomMargin: 15
            spacing: 10

            SystemSymbol {
                name: "list.bullet"
                size: 18
                color: Colors.accent
            }
            Text {
                text: qsTr("导出目录树")
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 15
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Rectangle {
                implicitWidth: count.implicitWidth + 2 * 7
                implicitHeight: count.implicitHeight + 2 * 2
                radius: height / 2
                color: Colors.accentTint

                Text {
                    id: count
                    objectName: "exportTreeCount"
                    anchors.centerIn: parent
                    text: root.view.treeExportItemCount
                    color: Colors.accentText
                    font.weight: Font.DemiBold
                    FontScaled.size: 11
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            Item {
                Layout.fillWidth: true
            }
            AbstractButton {
                id: closeButton
                objectName: "exportTreeClose"
                implicitWidth: 24
                implicitHeight: 24
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("关闭")
                onClicked: root.close()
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
                        size: AppFontScale.scaledSize(12, AppFontScale.level)
                        color: Colors.textSecondary
                    }
                }
            }
        }
        // The hint band
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: hint.implicitHeight + 2 * 13
            color: Colors.hintBandBackground

            RowLayout {
                id: hint
                anchors.fill: parent
                anchors.leftMargin: 18
                anchors.rightMargin: 18
                anchors.topMargin: 13
                anchors.bottomMargin: 13
                spacing: 10

                SystemSymbol {
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 1
                    name: "info.circle"
                    size: AppFontScale.scaledSize(14, AppFontScale.level)
                    color: Colors.hintBandIcon
                }
                Text {
                    objectName: "exportTreeHint"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    text: qsTr("可选择导出层级：若文件夹实际层数少于所选层级，将完整导出；“导出全部”不限制层级。")
                    wrapMode: Text.Wrap
                    color: Colors.hintBandText
                    FontScaled.size: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
        // The options
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Column {
                anchors.centerIn: parent
                width: parent.width - 2 * 22
                spacing: 20

                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 10

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("你可选择导出 1–")
                        color: Colors.textPrimary
                        FontScaled.size: 14
                    }
                    RulePicker {
                        id: depth
                        objectName: "exportTreeDepth"
                        anchors.verticalCenter: parent.verticalCenter
                        // Room for two digits beside the arrows at every text size.
                        implicitWidth: 110
                        options: Array.from({length: 25}, (_, i) => ({value: i + 1, label: String(i + 1)}))
                        value: root.selectedDepth
                        onPicked: (value) => root.selectedDepth = value
                        accessibleName: qsTr("导出层级")
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("层的目录")
                        color: Colors.textPrimary
                        FontScaled.size: 14
                    }
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, parent.width)
                    spacing: 6

                    SystemSymbol {
                        id: folderSymbol
                        anchors.verticalCenter: parent.verticalCenter
                        name: "folder"
                        size: AppFontScale.scaledSize(11, AppFontScale.level)
                        color: Colors.textSecondary
                    }
                    Text {
                        objectName: "exportTreeDestination"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, parent.parent.width - folderSymbol.width - 6)
                        text: root.view.treeExportItemsText
                        textFormat: Text.PlainText
                        maximumLineCount: 1
                        elide: Text.ElideMiddle
                        color: Colors.textSecondaryReadable
                        FontScaled.size: 11
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Colors.divider
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 22
            Layout.rightMargin: 22
            Layout.topMargin: 16
            Layout.bottomMargin: 16
            spacing: 12

            Item {
                Layout.fillWidth: true
            }
            PCModalButton {
                objectName: "exportTreeAll"
                title: "导出全部"
                onClicked: root.view.exportTree(0)
            }
            PCModalButton {
                id: confirm
                objectName: "exportTreeConfirm"
                title: "确定"
                primary: true
                onClicked: root.view.exportTree(root.selectedDepth)
            }
        }
    }
    // qmllint enable deferred-property-id
}
