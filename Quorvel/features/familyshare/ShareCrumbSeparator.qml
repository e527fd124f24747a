import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `ShareCrumbSeparator`: the chevron between two crumbs. A click opens, below it, the menu of
// the subfolders of the crumb before it (`parentIndex`), the next crumb's folder marked; the
// chevron turns down while the menu is open. The menu loads anew at every opening and goes
// with the popup (Esc or a click outside closes it); a row opens its folder and closes it.
Item {
    id: root

    required property ShareDetailContainer container
    required property int parentIndex
    required property string parentName

    implicitWidth: 19 + 2 * 4
    implicitHeight: 19

    AbstractButton {
        id: chevron
        objectName: "crumbSeparator-" + root.parentIndex
        x: 4
        width: 19
        height: 19
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.ButtonMenu
        Accessible.name: help.text
        onClicked: popup.opened ? popup.close() : popup.open()
        background: Rectangle {
            radius: 4
            color: chevron.hovered || popup.opened ? Colors.hoverFill : "transparent"
            border.width: chevron.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
        }
        contentItem: Item {
            ClientIcon {
                anchors.centerIn: parent
                asset: "client_arrow_right"
                size: 11
                color: chevron.hovered || popup.opened ? Colors.accent : Colors.borderStrong
                rotation: popup.opened ? 90 : 0
                Behavior on rotation { NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }
            }
        }
        AppHelp {
            id: help
            text: qsTr("查看「%@」的子文件夹").replace("%@", root.parentName)
        }
    }
    Popup {
        id: popup
        objectName: "subfolderPopup-" + root.parentIndex
        y: chevron.height + 6
        x: chevron.x + chevron.width / 2 - implicitWidth / 2
        padding: 4
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        focus: true
        background: Rectangle {
            radius: 10
            color: Colors.surface
            border.width: 1
            border.color: Colors.outline
            Rectangle { z: -1; anchors.fill: parent; anchors.topMargin: 2; anchors.bottomMargin: -2; radius: 10; color: Qt.rgba(0, 0, 0, 0.06) }
        }
        contentItem: Loader {
            active: popup.opened
            // qmllint disable unqualified
            sourceComponent: ShareSubfolderList {
                container: root.container
                parentIndex: root.parentIndex
                onChosen: popup.close()
            }
            // qmllint enable unqualified
        }
    }
}
