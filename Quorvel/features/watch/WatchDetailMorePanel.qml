import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// The "更多" panel of a video entry's page, under its button (its parent): refresh, covers made
// anew, the collection deleted (in red), and the covers shown or not.
Popup {
    id: morePanel

    required property MediaDetailView view

    objectName: "watchDetailMorePanel"
    y: morePanel.parent.height + 6
    x: morePanel.parent.width - width
    width: 220
    padding: 0
    topPadding: 6
    bottomPadding: 6
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    readonly property bool shown: morePanel.view.showMorePanel
    onShownChanged: shown ? open() : close()
    onClosed: morePanel.view.showMorePanel = false
    background: Rectangle { radius: 10; color: Colors.surface; border.width: 1; border.color: Colors.border }
    contentItem: Column { // qmllint disable deferred-property-id
        WatchMoreMenuRow {
            asset: "client_refresh"; title: qsTr("刷新")
            onClicked: { morePanel.view.showMorePanel = false; morePanel.view.page.reload(true) }
        }
        WatchMoreMenuRow {
            asset: "client_cover_generation"; title: qsTr("生成封面")
            onClicked: { morePanel.view.showMorePanel = false; morePanel.view.page.generateCovers() }
        }
        WatchMoreMenuRow {
            asset: "client_delete"; title: qsTr("删除合集"); tint: Colors.red
            onClicked: { morePanel.view.showMorePanel = false; morePanel.view.page.confirmDeleteEntry() }
        }
        Item { width: 220; height: 11; Rectangle { anchors.centerIn: parent; width: parent.width; height: 1; color: Colors.border } }
        Item {
            width: 220
            implicitHeight: coverRow.implicitHeight + 14
            RowLayout {
                id: coverRow
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                spacing: 10
                Item {
                    implicitWidth: 18
                    implicitHeight: 16
                    ClientIcon { anchors.centerIn: parent; asset: "client_display"; size: AppFontScale.scaledSize(16, AppFontScale.level); color: Colors.textPrimary }
                }
                Text { text: qsTr("显示封面"); color: Colors.textPrimary; FontScaled.size: 13 }
                Item { Layout.fillWidth: true }
                SwitchToggle {
                    objectName: "watchDetailShowCover"
                    on: morePanel.view.page.showCover
                    tint: Colors.accent
                    name: qsTr("显示封面")
                    onFlipped: morePanel.view.page.toggleShowCover()
                }
            }
        }
    }
}
