import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The related entries of a video entry's page: their covers in columns at least 96 wide sharing
// the width, each card in the middle of its column, with its title on two lines at most and a
// round "移除关联" button on the cover; a card opens the entry's page, right click or the menu
// key its menu ("打开", "移除关联").
Grid {
    id: relatedGrid

    required property MediaDetailView view

    // Columns at least 96 wide sharing the width, each card in the middle of its column.
    readonly property int count: Math.max(1, Math.floor((width + 16) / (96 + 16)))
    readonly property real slack: Math.max(0, (width - count * 96 - (count - 1) * 16) / count)

    objectName: "watchDetailChildren"
    columns: count
    columnSpacing: 16 + slack
    rowSpacing: 16
    topPadding: 4
    leftPadding: slack / 2

    // qmllint disable unqualified
    Menu {
        id: childMenu
        title: qsTr("关联视频菜单")
        objectName: "watchDetailChildMenu"
        property int index: -1
        MenuItem { text: qsTr("打开"); onTriggered: relatedGrid.view.openRelated(childMenu.index) }
        MenuItem {
            text: qsTr("移除关联")
            onTriggered: relatedGrid.view.page.removeChild(childMenu.index)
            contentItem: Text { text: qsTr("移除关联"); color: Colors.dangerText; FontScaled.size: 13 }
        }
    }
    // qmllint enable unqualified

    Repeater {
        model: relatedGrid.visible ? relatedGrid.view.page.childRows : []
        // qmllint disable deferred-property-id unqualified
        delegate: Item {
            id: child
            required property var modelData
            required property int index
            width: 96
            height: card.implicitHeight
            AbstractButton {
                id: card
                width: 96
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: child.modelData.title
                onClicked: relatedGrid.view.openRelated(child.index)
                Keys.onMenuPressed: { childMenu.index = child.index; childMenu.popup() }
                TapHandler { acceptedButtons: Qt.RightButton; onTapped: { childMenu.index = child.index; childMenu.popup() } }
                background: Rectangle { color: "transparent"; radius: 8; border.width: card.visualFocus ? 2 : 0; border.color: Colors.accent }
                contentItem: Column {
                    spacing: 6
                    WatchCardCover {
                        fixedWidth: 96
                        coverUrl: child.modelData.coverUrl
                        isCollection: false
                        AbstractButton {
                            id: unrelate
                            anchors.top: parent.top
                            anchors.right: parent.right
                            padding: 4
                            Accessible.role: Accessible.Button
                            Accessible.name: qsTr("移除关联") + " " + child.modelData.title
                            onClicked: relatedGrid.view.page.removeChild(child.index)
                            background: Item {}
                            contentItem: Rectangle {
                                implicitWidth: AppFontScale.scaledSize(16, AppFontScale.level)
                                implicitHeight: implicitWidth
                                radius: width / 2
                                color: Qt.rgba(0, 0, 0, 0.5)
                                border.width: unrelate.visualFocus ? 2 : 0
                                border.color: Colors.accent
                                SystemSymbol { anchors.centerIn: parent; name: "xmark"; size: parent.width * 0.5; color: Colors.white }
                            }
                            AppHelp { text: qsTr("移除关联") }
                        }
                    }
                    Text { width: 96; text: child.modelData.title; textFormat: Text.PlainText; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight; color: Colors.textPrimary; FontScaled.size: 12 }
                }
                AppHelp { text: child.modelData.title }
            }
        }
        // qmllint enable deferred-property-id unqualified
    }
}
