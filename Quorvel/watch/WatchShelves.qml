import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// Delegates read this file's ids, which the linter does not follow.
// qmllint disable unqualified deferred-property-id

// The home tab: a spinner during a first load, the error with "重试" when a first load failed,
// otherwise the four shelves that have entries in their fixed order and, when none has, the
// empty state.
Item {
    id: root

    required property WatchShelfScreen screen

    readonly property real availableWidth: width
    readonly property int columns: MediaLayout.columnCount(root.availableWidth)
    readonly property real cardWidth: MediaLayout.cardWidth(root.availableWidth)

    readonly property var sectionLooks: ({
        recent: { asset: "client_time", tint: Colors.systemBlue },
        collection: { asset: "client_folder", tint: Colors.systemPurple },
        added: { asset: "client_add_circle", tint: Colors.systemGreen },
        unlistened: { asset: "client_not_started", tint: Colors.orange }
    })

    BusyIndicator {
        objectName: "watchShelvesLoading"
        anchors.centerIn: parent
        visible: root.screen.shelvesState === "loading"
        running: visible
    }
    ListenErrorState {
        objectName: "watchShelvesError"
        anchors.fill: parent
        anchors.margins: 40
        visible: root.screen.shelvesState === "error"
        message: root.screen.model ? root.screen.model.errorMessage : ""
        symbolSize: 40
        retryShown: true
        onRetry: root.screen.reloadShelves()
    }
    Flickable {
        id: scroll
        objectName: "watchShelvesScroll"
        anchors.fill: parent
        visible: root.screen.shelvesState === "shelves"
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            x: 20
            y: 20
            width: scroll.width - 40
            spacing: 28

            Repeater {
                model: root.screen.shownSections
                delegate: Column {
                    id: block
                    required property string modelData
                    readonly property var look: root.sectionLooks[modelData]
                    readonly property string total: root.screen.model ? root.screen.model.totalText(modelData) : ""
                    objectName: "watchShelf_" + modelData
                    width: column.width
                    spacing: 12

                    RowLayout {
                        width: parent.width
                        spacing: 6
                        ClientIcon { asset: block.look.asset; size: 18; color: block.look.tint }
                        Text {
                            objectName: "watchShelfTitle_" + block.modelData
                            text: qsTr(root.screen.model.sectionTitle(block.modelData))
                            color: Colors.textPrimary
                            font.weight: Font.Medium
                            FontScaled.size: 16
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        Text {
                            objectName: "watchShelfCount_" + block.modelData
                            visible: block.total.length > 0
                            text: "(" + block.total + ")"
                            color: Colors.textSecondary
                            FontScaled.size: 13
                        }
                        Item { Layout.fillWidth: true }
                        AbstractButton {
                            id: more
                            objectName: "watchShelfMore_" + block.modelData
                            Accessible.role: Accessible.Button
                            Accessible.name: qsTr("查看更多") + " " + qsTr(root.screen.model.sectionTitle(block.modelData))
                            onClicked: root.screen.openFullList(block.modelData)
                            background: Rectangle { color: "transparent"; radius: 4; border.width: more.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
                            contentItem: Row {
                                spacing: 2
                                Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("查看更多"); color: Colors.accent; FontScaled.size: 12 }
                                ClientIcon { anchors.verticalCenter: parent.verticalCenter; asset: "client_arrow_right"; size: 9; color: Colors.accent }
                            }
                        }
                    }
                    WatchCardRow {
                        width: parent.width
                        rows: root.screen.model.rowsFor(block.modelData)
                        sectionRaw: block.modelData
                        cardWidth: root.cardWidth
                        perPage: root.columns
                        rowWidth: root.availableWidth - 40
                        showCover: root.screen.homeShowCover
                        onTapped: (index) => root.screen.cardTapped(block.modelData, index)
                    }
                }
            }
            Column {
                objectName: "watchEmptyState"
                visible: root.screen.showsEmptyState
                width: column.width
                height: Math.max(320, implicitHeight)
                spacing: 10
                topPadding: 80
                SystemSymbol { anchors.horizontalCenter: parent.horizontalCenter; name: "headphones"; size: AppFontScale.scaledSize(44, AppFontScale.level); color: Colors.textTertiary }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("还没有视频")
                    color: Colors.textPrimary
                    font.weight: Font.Bold
                    FontScaled.size: 15
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("把网盘里的视频加入「我看」即可在此观看")
                    color: Colors.textSecondary
                    FontScaled.size: 13
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
}
