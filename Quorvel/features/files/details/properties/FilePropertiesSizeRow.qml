import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The size row of the properties: the size, the SHA-1 with its copy button, and the search
// for copies of the file.
Item {
    id: root

    required property FilePropertiesModel model

    width: parent.width
    height: Math.max(44, sizeBlock.implicitHeight + 16)

    Column {
        id: sizeBlock
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        spacing: 8

        Row {
            width: parent.width
            spacing: 8

            FilePropertiesRowLabel {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("大小")
            }
            FlowRow {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 84 - 8
                spacing: 8
                rowSpacing: 4

                Text {
                    objectName: "propertiesSize"
                    text: root.model.sizeText
                    color: Colors.textPrimary
                    FontScaled.size: 13
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    visible: root.model.showsSha1Controls
                    text: "|"
                    color: Colors.iconTertiary
                    FontScaled.size: 13
                    Accessible.ignored: true
                }
                Text {
                    visible: root.model.showsSha1Controls
                    text: "SHA1"
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 13
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                FilePropertiesTextButton {
                    objectName: "propertiesSha1Toggle"
                    visible: root.model.showsSha1Controls
                    title: root.model.showSha1 ? "隐藏" : "显示"
                    onClicked: root.model.toggleSha1()
                }
                Text {
                    visible: root.model.showsSha1Controls
                    text: "|"
                    color: Colors.iconTertiary
                    FontScaled.size: 13
                    Accessible.ignored: true
                }
                FilePropertiesTextButton {
                    objectName: "propertiesSha1Copy"
                    visible: root.model.showsSha1Controls
                    title: root.model.sha1Copied ? "已复制" : "复制"
                    onClicked: root.model.copySha1()
                }
            }
        }
        Column {
            visible: root.model.showSha1 && root.model.sha1.length > 0
            x: 92
            width: parent.width - 92
            spacing: 8

            Text {
                objectName: "propertiesSha1"
                width: parent.width
                text: root.model.sha1
                wrapMode: Text.WrapAnywhere
                font.family: "monospace"
                color: Colors.textSecondaryReadable
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            AbstractButton {
                id: findDuplicates
                objectName: "propertiesFindDuplicates"
                enabled: !root.model.isLookingUpDuplicates
                readonly property string title: root.model.isLookingUpDuplicates ? qsTr("查找中…") : qsTr("查找重复文件")
                leftPadding: 10
                rightPadding: 10
                topPadding: 5
                bottomPadding: 5
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                Accessible.role: Accessible.Button
                Accessible.name: findDuplicates.title
                onClicked: root.model.lookUpDuplicates()
                background: Rectangle {
                    radius: height / 2
                    color: Colors.accentTint
                    border.width: findDuplicates.visualFocus ? 1 : 0
                    border.color: Colors.accent
                }
                contentItem: Row {
                    spacing: 5

                    BusyIndicator {
                        visible: root.model.isLookingUpDuplicates
                        running: visible
                        anchors.verticalCenter: parent.verticalCenter
                        implicitWidth: 12
                        implicitHeight: 12
                        padding: 0
                    }
                    ClientIcon {
                        visible: !root.model.isLookingUpDuplicates
                        anchors.verticalCenter: parent.verticalCenter
                        asset: "client_search"
                        size: 12
                        color: Colors.accent
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: findDuplicates.title
                        color: Colors.accentText
                        FontScaled.size: 12
                    }
                }
            }
        }
    }
}
