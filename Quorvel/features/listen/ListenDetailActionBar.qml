import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// The action bar of an audio entry's page: files added, details related, the edit sheet, the
// playlist mark, sharing, and deleting the entry; buttons outlined in their tint.
RowLayout {
    id: bar

    required property MediaDetailPage page

    component BarButton: AbstractButton {
        id: barButton
        required property string title
        required property string symbol
        property color tint: Colors.accent
        hoverEnabled: true
        leftPadding: 12
        rightPadding: 12
        topPadding: 6
        bottomPadding: 6
        Accessible.role: Accessible.Button
        Accessible.name: barButton.title
        background: Rectangle {
            radius: 6
            color: barButton.hovered ? Qt.rgba(barButton.tint.r, barButton.tint.g, barButton.tint.b, 0.12) : "transparent"
            border.width: barButton.visualFocus ? 2 : 1
            border.color: Qt.rgba(barButton.tint.r, barButton.tint.g, barButton.tint.b, barButton.visualFocus ? 1 : 0.5)
        }
        contentItem: Row {
            spacing: 6
            SystemSymbol { anchors.verticalCenter: parent.verticalCenter; name: barButton.symbol; size: 14; color: barButton.tint }
            Text { anchors.verticalCenter: parent.verticalCenter; text: barButton.title; color: Colors.readableText(barButton.tint, Colors.scheme); FontScaled.size: 13 }
        }
    }

    objectName: "listenDetailActionBar"
    spacing: 12
    BarButton { title: qsTr("添加文件"); symbol: "plus"; onClicked: bar.page.addFiles() }
    BarButton { title: qsTr("关联详情"); symbol: "link"; onClicked: bar.page.relateDetails() }
    BarButton { title: qsTr("编辑详情"); symbol: "pencil"; onClicked: bar.page.editDetail() }
    BarButton {
        objectName: "listenDetailCollect"
        title: bar.page.isCollection ? qsTr("取消听单") : qsTr("设为听单")
        symbol: bar.page.isCollection ? "star.fill" : "star"
        onClicked: bar.page.toggleCollection()
    }
    BarButton { title: qsTr("分享"); symbol: "square.and.arrow.up"; onClicked: bar.page.share() }
    Item { Layout.fillWidth: true }
    BarButton { objectName: "listenDetailDelete"; title: qsTr("删除"); symbol: "trash"; tint: Colors.red; onClicked: bar.page.confirmDeleteEntry() }
}
