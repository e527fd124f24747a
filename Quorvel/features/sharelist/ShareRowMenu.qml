import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The context menu of a share-link row: "分享设置", a divider, then the row's actions (red when
// destructive), built for the row when it opens.
Menu {
    id: root

    required property ShareListScreen screen
    property string shareCode: ""
    property var actions: []

    function openFor(code, scenePos) {
        root.shareCode = code;
        root.actions = root.screen.rowActions(code);
        root.popup(root.parent, root.parent.mapFromItem(null, scenePos.x, scenePos.y));
    }
    function closeFor(code) {
        if (root.opened && root.shareCode === code)
            root.close();
    }

    title: qsTr("分享链接菜单")
    objectName: "shareRowMenu"

    MenuItem {
        objectName: "shareRowMenuSettings"
        text: qsTr("分享设置")
        Accessible.name: text
        onTriggered: root.screen.clickTitle(root.shareCode)
        contentItem: Row {
            spacing: 8
            leftPadding: 4

            ClientIcon {
                anchors.verticalCenter: parent.verticalCenter
                asset: "client_share"
                size: 14
                color: Colors.textPrimary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("分享设置")
                color: Colors.textPrimary
                FontScaled.size: 13
            }
        }
    }
    MenuSeparator {}

    // qmllint disable unqualified
    Instantiator {
        model: root.actions
        onObjectAdded: (index, object) => root.insertItem(index + 2, object)
        onObjectRemoved: (index, object) => root.removeItem(object)

        MenuItem {
            id: entry
            required property var modelData
            objectName: "shareRowMenuEntry"
            text: qsTr(modelData.title)
            Accessible.name: text
            onTriggered: root.screen.runRowAction(root.shareCode, modelData.id)
            contentItem: Row {
                spacing: 8
                leftPadding: 4

                ClientIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    asset: entry.modelData.icon
                    size: 14
                    color: entry.modelData.destructive ? Colors.danger : Colors.textPrimary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.text
                    color: entry.modelData.destructive ? Colors.dangerText : Colors.textPrimary
                    FontScaled.size: 13
                }
            }
        }
    }
    // qmllint enable unqualified
}
