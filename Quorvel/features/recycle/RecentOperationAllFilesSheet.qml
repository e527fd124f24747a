import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The all-files sheet of a recent operation, 480 by 560 (RecentOperationsPageModel::runAllFiles):
// the operation's title, "共 N 个" and the close button, then its files — a spinner while the
// first load runs. A file answers {action: "open", position}; its properties button answers
// {action: "properties", position}, shown once the sheet has gone.
Rectangle {
    id: root

    required property RecentOperationAllFiles sheet

    signal answered(var answer)
    signal cancelled()

    implicitWidth: 480
    implicitHeight: 560
    radius: 10
    color: Colors.surface

    Item {
        id: header

        width: parent.width
        height: Math.max(title.implicitHeight, 24) + 24

        Text {
            id: title

            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 32 - total.implicitWidth - 24 - 16
            text: root.sheet.title
            elide: Text.ElideRight
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 14
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            id: total

            anchors.right: close.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: root.sheet.totalText
            color: Colors.textTertiaryReadable
            FontScaled.size: 12
        }
        AbstractButton {
            id: close

            objectName: "closeAllFiles"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 20
            implicitHeight: 20
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("关闭")
            onClicked: root.cancelled()
            background: Rectangle {
                color: "transparent"
                radius: 10
                border.width: close.visualFocus ? 2 : 0
                border.color: Colors.accentMuted
            }
            contentItem: FileOperationIcon {
                name: "xmark.circle.fill"
                size: 16
                color: Colors.textTertiary
            }
            AppHelp {
                text: qsTr("关闭")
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
    BusyIndicator {
        anchors.centerIn: files
        visible: root.sheet.loading && root.sheet.files.length === 0
        running: visible
        implicitWidth: 20
        implicitHeight: 20
    }
    ListView {
        id: files

        objectName: "allFilesList"
        anchors.top: divider.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        topMargin: 2
        bottomMargin: 2
        clip: true
        visible: !(root.sheet.loading && root.sheet.files.length === 0)
        model: root.sheet.files
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AlwaysOn
        }
        // qmllint disable deferred-property-id unqualified
        delegate: Item {
            id: entry

            required property var modelData

            width: ListView.view.width
            height: Math.max(32, nameText.implicitHeight) + 14

            AbstractButton {
                id: openButton

                x: 16
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 32 - 18 - 8
                height: parent.height
                Accessible.role: Accessible.Button
                Accessible.name: entry.modelData.name
                onClicked: root.answered({action: "open", position: entry.modelData.position})
                background: Rectangle {
                    color: "transparent"
                    border.width: openButton.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                }
                contentItem: Row {
                    spacing: 8
                    FileThumbIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        thumb: entry.modelData.thumb
                    }
                    Text {
                        id: nameText

                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, openButton.width - 32 - 16 - sizeText.implicitWidth - 8)
                        text: entry.modelData.name
                        elide: Text.ElideMiddle
                        color: Colors.textPrimary
                        FontScaled.size: 13
                    }
                    Text {
                        id: sizeText

                        anchors.verticalCenter: parent.verticalCenter
                        visible: entry.modelData.sizeText.length > 0
                        text: entry.modelData.sizeText
                        color: Colors.textTertiaryReadable
                        FontScaled.size: 11
                    }
                }
                AppHelp {
                    text: entry.modelData.name
                }
            }
            AbstractButton {
                id: propertiesButton

                objectName: "sheetFileProperties"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 18
                implicitHeight: 18
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("属性")
                onClicked: root.answered({action: "properties", position: entry.modelData.position})
                background: Rectangle {
                    color: "transparent"
                    border.width: propertiesButton.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                }
                contentItem: Item {
                    ClientIcon {
                        anchors.centerIn: parent
                        asset: "client_info"
                        size: 13
                        color: Colors.iconSecondary
                    }
                }
                AppHelp {
                    text: qsTr("属性")
                }
            }
            Rectangle {
                x: 16
                anchors.bottom: parent.bottom
                width: parent.width - 16
                height: 1
                color: Colors.divider
                opacity: 0.4
            }
        }
        // qmllint enable deferred-property-id unqualified
    }
}
