import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// The "更多" panel of an audio entry's page, under its button (its parent): refresh, covers made
// anew, the playlist deleted, and the covers shown or not.
ListenMenuPopup {
    id: panel

    required property MediaDetailView view

    objectName: "listenDetailMorePanel"
    y: panel.parent.height + 4
    x: panel.parent.width - width
    width: 220
    shown: panel.view.showMorePanel
    onDismissed: panel.view.showMorePanel = false
    ListenMenuRow {
        asset: "client_refresh"; title: qsTr("刷新")
        onClicked: { panel.view.showMorePanel = false; panel.view.page.reload(true) }
    }
    ListenMenuRow {
        asset: "client_cover_generation"; title: qsTr("生成封面")
        onClicked: { panel.view.showMorePanel = false; panel.view.page.generateCovers() }
    }
    ListenMenuRow {
        asset: "client_delete"; title: qsTr("删除听单")
        onClicked: { panel.view.showMorePanel = false; panel.view.page.confirmDeleteEntry() }
    }
    Rectangle { width: 220; height: 11; color: "transparent"; Rectangle { anchors.centerIn: parent; width: parent.width; height: 1; color: Colors.border } }
    Item {
        width: 220
        implicitHeight: coverRow.implicitHeight + 14
        RowLayout {
            id: coverRow
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            spacing: 10
            ClientIcon { asset: "client_display"; size: 16; color: Colors.textSecondary }
            Text { text: qsTr("显示封面"); color: Colors.textPrimary; FontScaled.size: 13 }
            Item { Layout.fillWidth: true }
            SwitchToggle {
                objectName: "listenDetailShowCover"
                on: panel.view.page.showCover
                name: qsTr("显示封面")
                onFlipped: panel.view.page.toggleShowCover()
            }
        }
    }
}
