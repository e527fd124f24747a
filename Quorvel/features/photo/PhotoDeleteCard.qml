import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The delete confirmation over the viewer: a click on the dim layer or Cancel closes it;
// Delete closes it and moves the shown photo to the recycle bin.
Item {
    id: root

    required property PhotoViewerModel model
    required property PhotoViewerViewState viewState

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.6)

        TapHandler {
            onTapped: root.viewState.showDeleteConfirm = false
        }
    }

    Rectangle {
        objectName: "photoDeleteCardBody"
        anchors.centerIn: parent
        width: 400
        height: body.implicitHeight
        radius: 10
        color: PhotoViewerColors.surface
        Accessible.role: Accessible.Dialog
        Accessible.name: qsTr("确认删除")

        // Clicks on the card stay on it.
        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: body

            width: parent.width

            Row {
                leftPadding: 24
                rightPadding: 24
                topPadding: 24
                bottomPadding: 12
                spacing: 12

                Rectangle {
                    width: 40
                    height: 40
                    radius: 20
                    color: Qt.rgba(1, 0.23, 0.19, 0.1)

                    SystemSymbol {
                        anchors.centerIn: parent
                        name: "exclamationmark.triangle"
                        size: 18
                        color: PhotoViewerColors.red
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("确认删除")
                    color: PhotoViewerColors.textPrimary
                    font.weight: Font.DemiBold
                    FontScaled.size: 15
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }
            Text {
                objectName: "photoDeleteMessage"
                x: 76
                width: parent.width - 76 - 24
                bottomPadding: 16
                text: qsTr("确定要删除「%@」吗？删除后将移入回收站。").replace("%@", () => root.model.currentName)
                wrapMode: Text.Wrap
                color: PhotoViewerColors.textSecondary
                FontScaled.size: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Rectangle {
                width: parent.width
                height: buttons.implicitHeight + 32
                color: PhotoViewerColors.buttonBar
                Row {
                    id: buttons

                    anchors.right: parent.right
                    anchors.rightMargin: 24
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10

                    AbstractButton {
                        id: cancelButton

                        objectName: "photoDeleteCancel"
                        focusPolicy: Qt.StrongFocus
                        implicitWidth: contentItem.implicitWidth + 36
                        implicitHeight: contentItem.implicitHeight + 14
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("取消")
                        onClicked: root.viewState.showDeleteConfirm = false

                        background: Rectangle {
                            radius: 6
                            color: PhotoViewerColors.cancelButton
                            border.width: cancelButton.visualFocus ? 1 : 0
                            border.color: PhotoViewerColors.accent
                        }
                        contentItem: Text {
                            text: qsTr("取消")
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            color: PhotoViewerColors.cancelLabel
                            FontScaled.size: 13
                        }
                    }
                    AbstractButton {
                        id: deleteButton

                        objectName: "photoDeleteConfirm"
                        focusPolicy: Qt.StrongFocus
                        implicitWidth: contentItem.implicitWidth + 36
                        implicitHeight: contentItem.implicitHeight + 14
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("删除")
                        onClicked: root.viewState.confirmDelete()

                        background: Rectangle {
                            radius: 6
                            color: Colors.dangerFill
                            border.width: deleteButton.visualFocus ? 1 : 0
                            border.color: PhotoViewerColors.white
                        }
                        contentItem: Text {
                            text: qsTr("删除")
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            color: PhotoViewerColors.white
                            font.weight: Font.Medium
                            FontScaled.size: 13
                        }
                    }
                }
            }
        }
    }
}
