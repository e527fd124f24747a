import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `CompactCreateMenuButton`: the square "上传或新建" button. Its popover offers upload, a
// folder, the three blank documents and, with `offersCloudDownload`, a cloud download task; a
// row closes the popover, then asks for its thing. `documentRequested` carries the document
// kind: 1 Word, 2 Excel, 3 PowerPoint (BlankDocType).
AbstractButton {
    id: root

    property bool offersCloudDownload: false
    property bool show: false

    signal uploadRequested()
    signal folderRequested()
    signal documentRequested(int kind)
    signal cloudDownloadRequested()

    implicitWidth: 32
    implicitHeight: 32
    padding: 0
    hoverEnabled: true

    Accessible.role: Accessible.ButtonMenu
    Accessible.name: qsTr("上传或新建")

    onClicked: root.show = !root.show
    onShowChanged: root.show ? popover.open() : popover.close()

    function choose(act) {
        root.show = false;
        act();
    }

    background: Rectangle {
        radius: 8
        color: root.hovered || root.show ? Colors.hoverFill : "transparent"
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: Item {
        ClientIcon {
            anchors.centerIn: parent
            asset: "client_add"
            size: 18
            color: Colors.iconSecondary
        }
    }
    AppHelp {
        text: qsTr("上传或新建")
    }

    component MenuDivider: Item {
        width: parent ? parent.width : 0
        height: 1 + 2 * 3

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            x: 8
            width: parent.width - 2 * 8
            height: 1
            color: Colors.divider
        }
    }

    Popup {
        id: popover
        objectName: "compactCreatePopover"
        // Its name on the bus (it draws no heading).
        readonly property string dialogName: qsTr("上传或新建")
        y: root.height + 4
        // Wider where a row's title needs it (the largest text size, English).
        width: Math.max(154, implicitWidth)
        // Widened, it stays inside the window, moved to the left where it would leave it.
        margins: 8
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

            CompactCreateMenuRow {
                objectName: "compactCreateUpload"
                width: parent.width
                iconAsset: "client_upload_cloud"
                title: "上传"
                onClicked: root.choose(() => root.uploadRequested())
            }
            MenuDivider {
                objectName: "compactCreateDivider"
            }
            CompactCreateMenuRow {
                objectName: "compactCreateFolder"
                width: parent.width
                iconAsset: "client_add_folder"
                title: "新建文件夹"
                onClicked: root.choose(() => root.folderRequested())
            }
            CompactCreateMenuRow {
                objectName: "compactCreateWord"
                width: parent.width
                documentIcon: "docx"
                title: "Word 文档"
                onClicked: root.choose(() => root.documentRequested(1))
            }
            CompactCreateMenuRow {
                objectName: "compactCreateExcel"
                width: parent.width
                documentIcon: "xlsx"
                title: "Excel 表格"
                onClicked: root.choose(() => root.documentRequested(2))
            }
            CompactCreateMenuRow {
                objectName: "compactCreatePpt"
                width: parent.width
                documentIcon: "ppt"
                title: "PPT 演示"
                onClicked: root.choose(() => root.documentRequested(3))
            }
            MenuDivider {
                objectName: "compactCreateCloudDivider"
                visible: root.offersCloudDownload
            }
            CompactCreateMenuRow {
                objectName: "compactCreateCloudDownload"
                visible: root.offersCloudDownload
                width: parent.width
                iconAsset: "client_cloud_download"
                title: "云下载"
                onClicked: root.choose(() => root.cloudDownloadRequested())
            }
        }
    }
}
