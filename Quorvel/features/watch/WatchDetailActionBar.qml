import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// The action bar of a video entry's page: files added, details related, the edit sheet, the
// collection mark, sharing, and deleting the entry; bordered buttons with their pictures.
RowLayout {
    id: bar

    required property MediaDetailPage page

    // A bordered button of the action bar: its icon and title in its tint.
    component ActionButton: AbstractButton {
        id: action
        required property string title
        // A picture of the program's images, or else a client icon.
        property string image: ""
        property string asset: ""
        property color tint: Colors.accent
        hoverEnabled: true
        leftPadding: 10
        rightPadding: 10
        topPadding: 5
        bottomPadding: 5
        Accessible.role: Accessible.Button
        Accessible.name: action.title
        background: Rectangle {
            radius: 6
            color: action.down ? Colors.hoverFill : (action.hovered ? Colors.subtleFill : Colors.surface)
            border.width: action.visualFocus ? 2 : 1
            border.color: action.visualFocus ? Colors.accentMuted : Colors.border
        }
        contentItem: Row {
            spacing: 5
            opacity: action.enabled ? 1 : 0.4
            WatchIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: action.image.length > 0
                name: action.image
                size: AppFontScale.scaledSize(14, AppFontScale.level)
                color: action.tint
            }
            Loader {
                anchors.verticalCenter: parent.verticalCenter
                active: action.image.length === 0 && action.asset.length > 0
                visible: active
                // qmllint disable unqualified
                sourceComponent: ClientIcon {
                    asset: action.asset
                    size: AppFontScale.scaledSize(14, AppFontScale.level)
                    color: action.tint
                }
                // qmllint enable unqualified
            }
            Text { anchors.verticalCenter: parent.verticalCenter; text: action.title; color: Colors.readableText(action.tint, Colors.scheme); FontScaled.size: 13 }
        }
    }

    objectName: "watchDetailActionBar"
    spacing: 12
    ActionButton { title: qsTr("添加文件"); image: "videoshelf_add_video"; onClicked: bar.page.addFiles() }
    ActionButton { title: qsTr("关联详情"); image: "link_detail"; enabled: bar.page.hasDetail; onClicked: bar.page.relateDetails() }
    ActionButton { title: qsTr("编辑详情"); image: "rename"; onClicked: bar.page.editDetail() }
    ActionButton {
        objectName: "watchDetailCollect"
        title: bar.page.isCollection ? qsTr("取消合集") : qsTr("设为合集")
        image: bar.page.isCollection ? "videoshelf_uncollect" : "videoshelf_create_collection"
        onClicked: bar.page.toggleCollection()
    }
    ActionButton { title: qsTr("分享"); image: "share"; enabled: bar.page.hasDetail; onClicked: bar.page.share() }
    Item { Layout.fillWidth: true }
    ActionButton { objectName: "watchDetailDelete"; title: qsTr("删除"); asset: "client_delete"; tint: Colors.red; onClicked: bar.page.confirmDeleteEntry() }
}
