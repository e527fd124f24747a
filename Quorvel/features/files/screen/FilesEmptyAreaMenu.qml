import QtQuick
import Quorvel

// `FilesView.emptyAreaMenu`: the context menu of the list's or grid's empty area: "上传" and
// "新建文件夹", drawn like the rows' menu. The screen answers the two requests.
FilesOperationMenu {
    id: root

    signal uploadRequested()
    signal newFolderRequested()

    title: qsTr("空白处菜单")
    objectName: "emptyAreaMenu"
    entries: [
        {kind: "button", title: "上传", icon: "icloud.and.arrow.up", destructive: false, children: []},
        {kind: "button", title: "新建文件夹", icon: "folder.badge.plus", destructive: false, children: []}
    ]
    handler: (path) => path[0] === 0 ? root.uploadRequested() : root.newFolderRequested()
}
