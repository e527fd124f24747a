import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `FilesView.emptyAreaMenu`: the context menu of the list's or grid's empty area: "上传" and
// "新建文件夹". The screen answers the two requests.
Menu {
    id: root

    signal uploadRequested()
    signal newFolderRequested()

    objectName: "emptyAreaMenu"

    MenuItem {
        objectName: "emptyAreaUpload"
        text: qsTr("上传")
        Accessible.role: Accessible.MenuItem
        Accessible.name: text
        onTriggered: root.uploadRequested()
    }
    MenuItem {
        objectName: "emptyAreaNewFolder"
        text: qsTr("新建文件夹")
        Accessible.role: Accessible.MenuItem
        Accessible.name: text
        onTriggered: root.newFolderRequested()
    }
}
