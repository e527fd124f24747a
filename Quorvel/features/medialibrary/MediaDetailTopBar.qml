import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// The top bar of an entry's page (see MediaDetailView): back, the title on one line, the loading
// indicator in its place, and "更多" with the library's panel under it, open while
// `showMorePanel`.
RowLayout {
    id: root

    required property MediaDetailPage page
    required property MediaDetailKind kind
    // The page's width: the title keeps its room unless the bar is short of it.
    property real availableWidth: width

    property bool showMorePanel: false

    signal back()

    function iconSize(points) { return root.kind.scalesIcons ? AppFontScale.scaledSize(points, AppFontScale.level) : points }

    spacing: 10

    AbstractButton {
        id: backButton
        objectName: root.kind.library + "DetailBack"
        implicitWidth: 28
        implicitHeight: 28
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("返回")
        onClicked: root.back()
        background: Rectangle {
            radius: 6
            color: backButton.hovered ? Colors.hoverFill : "transparent"
            border.width: backButton.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
        }
        contentItem: Item { ClientIcon { anchors.centerIn: parent; asset: "client_arrow_left"; size: root.iconSize(16); color: Colors.textPrimary } }
    }
    Text {
        objectName: root.kind.library + "DetailTopTitle"
        // One line, as long as the title unless the bar is short of room.
        Layout.preferredWidth: Math.min(implicitWidth, Math.max(80, root.availableWidth - 320))
        text: root.page.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        color: Colors.textPrimary
        font.weight: Font.DemiBold
        FontScaled.size: 15
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    BusyIndicator {
        objectName: root.kind.library + "DetailLoading"
        // It keeps its place in the bar and shows only while the page loads: a
        // bar that laid it out only once it showed would draw it over the title first.
        opacity: root.page.isLoading ? 1 : 0
        running: root.page.isLoading
        scale: root.kind.loadingScale
        Layout.preferredWidth: root.kind.loadingSize
        Layout.preferredHeight: root.kind.loadingSize
        Accessible.name: root.kind.loadingSpoken ? qsTr("加载中…") : ""
    }
    Item { Layout.fillWidth: true }
    AbstractButton {
        id: moreButton
        objectName: root.kind.library + "DetailMore"
        enabled: root.page.hasDetail
        leftPadding: 8
        rightPadding: 8
        topPadding: 4
        bottomPadding: 4
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("更多")
        onClicked: root.showMorePanel = !root.showMorePanel
        // The library's panel, a popup of this button.
        Component.onCompleted: root.kind.morePanel.createObject(moreButton)
        background: Rectangle {
            radius: 7
            color: root.showMorePanel ? Colors.accentTint : "transparent"
            border.width: moreButton.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
        }
        contentItem: Row {
            spacing: 4
            opacity: moreButton.enabled ? 1 : 0.45
            ClientIcon { anchors.verticalCenter: parent.verticalCenter; asset: "client_more"; size: root.iconSize(15); color: root.showMorePanel ? Colors.accent : Colors.iconSecondary }
            Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("更多"); color: root.showMorePanel ? Colors.accentText : Colors.iconSecondary; FontScaled.size: 13 }
        }
    }
}
