import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `CrumbSeparator`: the chevron between two elements of the path bar. After a folder crumb it
// is a button that opens a popover of that folder's sub-folders (loaded anew at each opening),
// pointing down while open; after the ellipsis it is a plain chevron.
Item {
    id: root

    required property var bar
    property string parentId
    property string highlightId
    property string help

    readonly property bool hasMenu: root.parentId.length > 0
    readonly property bool open: popover.opened

    implicitWidth: visible ? (root.hasMenu ? 27 : 19) : 0
    implicitHeight: 19

    ClientIcon {
        visible: !root.hasMenu
        anchors.centerIn: parent
        asset: "client_arrow_right"
        size: 11
        color: Colors.outlineStrong
    }

    AbstractButton {
        id: chevron
        objectName: "crumbSeparator-" + root.parentId
        visible: root.hasMenu
        x: 4
        width: 19
        height: 19
        Accessible.role: Accessible.ButtonMenu
        Accessible.name: root.help
        onClicked: popover.opened ? popover.close() : popover.open()
        background: Rectangle {
            radius: 4
            color: chevron.hovered || root.open ? Colors.hoverFill : "transparent"
            FocusFrame { shown: chevron.visualFocus }
        }
        contentItem: Item {
            ClientIcon {
                anchors.centerIn: parent
                asset: "client_arrow_right"
                size: 11
                color: chevron.hovered || root.open ? Colors.accent : Colors.outlineStrong
                rotation: root.open ? 90 : 0
                Behavior on rotation {
                    NumberAnimation {
                        duration: 150
                        easing.type: Easing.InOutQuad
                    }
                }
            }
        }
        AppHelp {
            text: root.help
        }

        Popup {
            id: popover
            objectName: "subfolderPopover"
            // Its name on the bus: what the chevron says it shows.
            readonly property string dialogName: root.help
            y: chevron.height + 4
            padding: 0
            focus: true
            property var list: null
            onAboutToShow: popover.list = root.bar.makeSubfolderList(root.parentId, root.highlightId)
            onClosed: popover.list = null
            background: Rectangle {
                radius: 8
                color: Colors.surface
                border.width: 1
                border.color: Colors.outline
            }
            contentItem: SubfolderList {
                list: popover.list
                onChosen: popover.close()
            }
        }
    }
}
