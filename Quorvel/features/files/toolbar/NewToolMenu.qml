import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `NewToolMenu`: the toolbar's "新建" button. A click opens a popover below it with a folder
// and the three blank online documents; a row closes the popover, then asks for its thing.
// `docRequested` carries the document kind: 1 Word, 2 Excel, 3 PowerPoint (BlankDocType).
AbstractButton {
    id: root

    property bool show: false

    signal folderRequested()
    signal docRequested(int kind)

    implicitWidth: implicitContentWidth + 2 * 11
    implicitHeight: 32
    leftPadding: 11
    rightPadding: 11
    topPadding: 0
    bottomPadding: 0
    hoverEnabled: true

    Accessible.role: Accessible.ButtonMenu
    Accessible.name: qsTr("新建")

    onClicked: root.show = !root.show
    onShowChanged: root.show ? popover.open() : popover.close()

    function choose(act) {
        root.show = false;
        act();
    }

    background: Rectangle {
        radius: 8
        color: root.hovered ? Colors.hoverFill : "transparent"
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: Row {
        spacing: 6

        ClientIcon {
            anchors.verticalCenter: parent.verticalCenter
            asset: "client_add"
            size: 16
            color: Colors.textPrimary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("新建")
            color: Colors.textPrimary
            FontScaled.size: 13
        }
        ClientIcon {
            anchors.verticalCenter: parent.verticalCenter
            asset: "client_arrow_down"
            size: 12
            color: Colors.textPrimary
        }
    }

    Popup {
        id: popover
        objectName: "newToolMenuPopover"
        // Its name on the bus (it draws no heading).
        readonly property string dialogName: qsTr("新建")
        focus: true
        y: root.height + 4
        // Wider where a row's title needs it (the largest text size, English).
        width: Math.max(206, implicitWidth)
        padding: 6
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        onClosed: root.show = false

        background: Rectangle {
            radius: 10
            color: Colors.surface
            border.width: 1
            border.color: Colors.outline
        }
        contentItem: MenuColumn {
            spacing: 2

            NewMenuRow {
                objectName: "newMenuFolder"
                width: parent.width
                iconName: "folder"
                title: "文件夹"
                onClicked: root.choose(() => root.folderRequested())
            }
            Item {
                width: parent.width
                height: 1 + 2 * 3

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: 1
                    color: Colors.divider
                }
            }
            NewMenuRow {
                objectName: "newMenuWord"
                width: parent.width
                iconName: "docx"
                title: "Word文档(.docx)"
                onClicked: root.choose(() => root.docRequested(1))
            }
            NewMenuRow {
                objectName: "newMenuExcel"
                width: parent.width
                iconName: "xlsx"
                title: "Excel表格(.xlsx)"
                onClicked: root.choose(() => root.docRequested(2))
            }
            NewMenuRow {
                objectName: "newMenuPpt"
                width: parent.width
                iconName: "ppt"
                title: "PPT文档(.pptx)"
                onClicked: root.choose(() => root.docRequested(3))
            }
        }
    }
}
