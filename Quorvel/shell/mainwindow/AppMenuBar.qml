import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The application menus of the root window: "Quorvel" (settings, update check, quit), the File
// commands, the own menus "操作" and "账号", View and Help. Every command but settings, update
// check, help and contact needs a signed-in user. The menus hold no logic: AppMenuCommands
// broadcasts what they choose.
//
// The bar is a row of titles in the window's colours. A click on a title opens its menu and a
// second click closes it; while one menu is open, pointing at another title opens that one.
// F10 opens the first menu; Up, Down, Return and Esc work in the open menu, Left and Right
// open the neighbouring menu (wrapping around) with its first item that can act current.
Rectangle {
    id: root

    required property AppMenuCommands commands
    readonly property list<AppMenu> menus: [appMenu, fileMenu, operationMenu, viewMenu, accountMenu, helpMenu]
    // The index of the open menu, -1 when none is.
    property int openIndex: -1

    // Opens the menu at `index` (wrapping around) under its title and closes any other; from
    // the keyboard its first item that can act is current.
    function showMenu(index: int, fromKeyboard: bool) {
        const count = root.menus.length
        const shown = (index + count) % count
        for (let i = 0; i < count; ++i) {
            if (i !== shown)
                root.menus[i].close()
        }
        const title = titles.itemAt(shown)
        const menu = root.menus[shown]
        menu.parent = title
        menu.x = 0
        menu.y = title.height
        menu.open()
        if (fromKeyboard)
            menu.currentIndex = menu.firstItemIndex
    }

    objectName: "appMenuBar"
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight + 6
    color: Colors.windowBackground

    Row {
        id: row

        x: 4
        y: 3
        spacing: 2

        Repeater {
            id: titles

            model: root.menus

            // qmllint disable unqualified
            AppMenuTitle {
                id: title

                required property int index
                required property AppMenu modelData

                titleMenu: title.modelData
                onClicked: title.open ? title.titleMenu.close() : root.showMenu(title.index, false)
                onOpenChanged: {
                    if (title.open)
                        root.openIndex = title.index
                    else if (root.openIndex === title.index)
                        root.openIndex = -1
                }
                onHoveredChanged: {
                    if (title.hovered && !title.open && root.openIndex >= 0)
                        root.showMenu(title.index, false)
                }

                Connections {
                    target: title.titleMenu
                    function onNeighbourRequested(step: int) {
                        root.showMenu(title.index + step, true)
                    }
                }
            }
            // qmllint enable unqualified
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Colors.divider
    }

    Shortcut {
        sequence: "F10"
        onActivated: root.openIndex >= 0 ? root.menus[root.openIndex].close() : root.showMenu(0, true)
    }
    AppMenu {
        id: appMenu

        objectName: "appMenu"
        opensAtFirstItem: false
        title: "Quorvel"
        Action {
            objectName: "menu-openSettings"
            text: qsTr("设置…")
            shortcut: "Ctrl+,"
            onTriggered: root.commands.openSettings()
        }
        Action {
            objectName: "menu-checkForUpdate"
            text: qsTr("检查更新…")
            onTriggered: root.commands.checkForUpdate()
        }
        AppMenuSeparator {}
        Action {
            objectName: "menu-quit"
            text: qsTr("退出 Quorvel")
            shortcut: "Ctrl+Q"
            onTriggered: root.commands.quit()
        }
    }
    AppMenu {
        id: fileMenu

        objectName: "fileMenu"
        opensAtFirstItem: false
        title: qsTr("文件")
        Action {
            objectName: "menu-newFolder"
            text: qsTr("新建文件夹")
            shortcut: "Ctrl+Shift+N"
            enabled: root.commands.actable.indexOf("newFolder") >= 0
            onTriggered: root.commands.post("newFolder")
        }
        Action {
            objectName: "menu-upload"
            text: qsTr("上传…")
            shortcut: "Ctrl+U"
            enabled: root.commands.actable.indexOf("upload") >= 0
            onTriggered: root.commands.post("upload")
        }
        AppMenuSeparator {}
        Action {
            objectName: "menu-goUp"
            text: qsTr("返回上级")
            shortcut: "Ctrl+Up"
            enabled: root.commands.actable.indexOf("goUp") >= 0
            onTriggered: root.commands.post("goUp")
        }
        Action {
            objectName: "menu-focusSearch"
            text: qsTr("搜索")
            shortcut: "Ctrl+F"
            enabled: root.commands.actable.indexOf("focusSearch") >= 0
            onTriggered: root.commands.post("focusSearch")
        }
        Action {
            objectName: "menu-refresh"
            text: qsTr("刷新")
            shortcut: "Ctrl+R"
            enabled: root.commands.actable.indexOf("refresh") >= 0
            onTriggered: root.commands.post("refresh")
        }
    }
    AppMenu {
        id: operationMenu

        objectName: "operationMenu"
        opensAtFirstItem: false
        title: qsTr("操作")
        Action {
            objectName: "menu-open"
            text: qsTr("打开")
            shortcut: "Ctrl+Down"
            enabled: root.commands.actable.indexOf("open") >= 0
            onTriggered: root.commands.post("open")
        }
        AppMenuSeparator {}
        Action {
            objectName: "menu-share"
            text: qsTr("分享…")
            shortcut: "Ctrl+Shift+S"
            enabled: root.commands.actable.indexOf("share") >= 0
            onTriggered: root.commands.post("share")
        }
        Action {
            objectName: "menu-download"
            text: qsTr("下载")
            shortcut: "Ctrl+D"
            enabled: root.commands.actable.indexOf("download") >= 0
            onTriggered: root.commands.post("download")
        }
        AppMenuSeparator {}
        Action {
            objectName: "menu-moveTo"
            text: qsTr("移动到…")
            shortcut: "Ctrl+Shift+M"
            enabled: root.commands.actable.indexOf("moveTo") >= 0
            onTriggered: root.commands.post("moveTo")
        }
        Action {
            objectName: "menu-copyTo"
            text: qsTr("复制到…")
            shortcut: "Ctrl+Shift+C"
            enabled: root.commands.actable.indexOf("copyTo") >= 0
            onTriggered: root.commands.post("copyTo")
        }
        Action {
            objectName: "menu-toggleStar"
            text: qsTr("星标")
            shortcut: "Ctrl+Shift+B"
            enabled: root.commands.actable.indexOf("toggleStar") >= 0
            onTriggered: root.commands.post("toggleStar")
        }
        Action {
            objectName: "menu-toggleTop"
            text: qsTr("置顶")
            shortcut: "Ctrl+Shift+P"
            enabled: root.commands.actable.indexOf("toggleTop") >= 0
            onTriggered: root.commands.post("toggleTop")
        }
        Action {
            objectName: "menu-toggleHide"
            text: qsTr("加密隐藏")
            shortcut: "Ctrl+Shift+H"
            enabled: root.commands.actable.indexOf("toggleHide") >= 0
            onTriggered: root.commands.post("toggleHide")
        }
        Action {
            objectName: "menu-familyShare"
            text: qsTr("设置共享")
            shortcut: "Ctrl+Alt+S"
            enabled: root.commands.actable.indexOf("familyShare") >= 0
            onTriggered: root.commands.post("familyShare")
        }
        AppMenuSeparator {}
        Action {
            objectName: "menu-rating"
            text: qsTr("评分")
            shortcut: "Ctrl+Shift+E"
            enabled: root.commands.actable.indexOf("rating") >= 0
            onTriggered: root.commands.post("rating")
        }
        Action {
            objectName: "menu-label"
            text: qsTr("标签")
            shortcut: "Ctrl+Shift+L"
            enabled: root.commands.actable.indexOf("label") >= 0
            onTriggered: root.commands.post("label")
        }
        Action {
            objectName: "menu-remark"
            text: qsTr("备注…")
            shortcut: "Ctrl+Shift+K"
            enabled: root.commands.actable.indexOf("remark") >= 0
            onTriggered: root.commands.post("remark")
        }
        Action {
            objectName: "menu-toggleShortcutPin"
            text: qsTr("设为快捷入口")
            shortcut: "Ctrl+Shift+F"
            enabled: root.commands.actable.indexOf("toggleShortcutPin") >= 0
            onTriggered: root.commands.post("toggleShortcutPin")
        }
        AppMenuSeparator {}
        Action {
            objectName: "menu-rename"
            text: qsTr("重命名")
            shortcut: "Ctrl+Shift+R"
            enabled: root.commands.actable.indexOf("rename") >= 0
            onTriggered: root.commands.post("rename")
        }
        Action {
            objectName: "menu-properties"
            text: qsTr("属性")
            shortcut: "Ctrl+I"
            enabled: root.commands.actable.indexOf("properties") >= 0
            onTriggered: root.commands.post("properties")
        }
    }
    AppMenu {
        id: viewMenu

        objectName: "viewMenu"
        opensAtFirstItem: false
        title: qsTr("显示")
        Action {
            objectName: "menu-toggleSidebar"
            text: qsTr("收起 / 展开侧边栏")
            shortcut: "Ctrl+B"
            enabled: root.commands.hasSession
            onTriggered: root.commands.toggleSidebar()
        }
        AppMenuSeparator {}
        Action {
            objectName: "menu-viewList"
            text: qsTr("列表视图")
            shortcut: "Ctrl+1"
            enabled: root.commands.actable.indexOf("viewList") >= 0
            onTriggered: root.commands.post("viewList")
        }
        Action {
            objectName: "menu-viewGrid"
            text: qsTr("网格视图")
            shortcut: "Ctrl+2"
            enabled: root.commands.actable.indexOf("viewGrid") >= 0
            onTriggered: root.commands.post("viewGrid")
        }
        AppMenuSeparator {}
        Action {
            objectName: "menu-ballMenu"
            text: qsTr("悬浮球菜单")
            enabled: root.commands.ballShown
            onTriggered: root.commands.openBallMenu()
        }
    }
    AppMenu {
        id: accountMenu

        objectName: "accountMenu"
        opensAtFirstItem: false
        title: qsTr("账号")
        Action {
            objectName: "menu-switchAccount"
            text: qsTr("切换账号…")
            enabled: root.commands.hasSession
            onTriggered: root.commands.switchAccount()
        }
    }
    AppMenu {
        id: helpMenu

        objectName: "helpMenu"
        opensAtFirstItem: false
        title: qsTr("帮助")
        Action {
            objectName: "menu-openHelp"
            text: qsTr("使用帮助")
            onTriggered: root.commands.openHelp()
        }
        Action {
            objectName: "menu-openContact"
            text: qsTr("联系客服")
            onTriggered: root.commands.openContact()
        }
        AppMenuSeparator {}
        Action {
            objectName: "menu-shortcutHelp"
            text: qsTr("键盘快捷键")
            shortcut: "Ctrl+/"
            enabled: root.commands.actable.indexOf("shortcutHelp") >= 0
            onTriggered: root.commands.post("shortcutHelp")
        }
    }
}
