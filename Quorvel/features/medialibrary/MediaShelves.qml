import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// A library's home tab: a spinner during a first load, the error with "重试" when a first load
// failed, otherwise the four shelves that have entries in their fixed order and, when none has,
// the empty state in the library's words.
Item {
    id: root

    // "listen" or "watch": the covers, the arrows' grey and the names of the parts.
    required property string library
    required property MediaShelfScreen screen
    required property string emptyTitle
    required property string emptyLine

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
        objectName: root.library + "ShelvesLoading"
        anchors.centerIn: parent
        visible: root.screen.shelvesState === "loading"
        running: visible
    }
    ListenErrorState {
        objectName: root.library + "ShelvesError"
        anchors.fill: parent
        anchors.margins: 40
        visible: root.screen.shelvesState === "error"
        message: root.screen.shelfModel ? root.screen.shelfModel.errorMessage : ""
        symbolSize: 40
        retryShown: true
        onRetry: root.screen.reloadShelves()
    }
    // Tab goes shelf by shelf down past the view's foot: the view scrolls to what it reaches.
    FocusReveal { flickable: scroll }
    Flickable {
        id: scroll
        objectName: root.library + "ShelvesScroll"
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
                // qmllint disable unqualified
                delegate: Column {
                    id: block
                    required property string modelData
                    readonly property var look: root.sectionLooks[modelData]
                    readonly property string total: root.screen.totalText(modelData)
                    objectName: root.library + "Shelf_" + modelData
                    width: column.width
                    spacing: 12

                    RowLayout {
                        width: parent.width
                        spacing: 6
                        ClientIcon { asset: block.look.asset; size: 18; color: block.look.tint }
                        Text {
                            objectName: root.library + "ShelfTitle_" + block.modelData
                            text: qsTr(root.screen.sectionTitle(block.modelData))
                            color: Colors.textPrimary
                            font.weight: Font.Medium
                            FontScaled.size: 16
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        Text {
                            objectName: root.library + "ShelfCount_" + block.modelData
                            visible: block.total.length > 0
                            text: "(" + block.total + ")"
                            color: Colors.textSecondaryReadable
                            FontScaled.size: 13
                        }
                        Item { Layout.fillWidth: true }
                        AbstractButton {
                            id: more
                            objectName: root.library + "ShelfMore_" + block.modelData
                            Accessible.role: Accessible.Button
                            Accessible.name: qsTr("查看更多") + " " + qsTr(root.screen.sectionTitle(block.modelData))
                            onClicked: root.screen.openFullList(block.modelData)
                            background: Rectangle { color: "transparent"; radius: 4; border.width: more.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
                            contentItem: Row {
                                spacing: 2
                                Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("查看更多"); color: Colors.accentText; FontScaled.size: 12 }
                                ClientIcon { anchors.verticalCenter: parent.verticalCenter; asset: "client_arrow_right"; size: 9; color: Colors.accent }
                            }
                        }
                    }
                    MediaCardRow {
                        library: root.library
                        width: parent.width
                        rows: root.screen.rowsFor(block.modelData)
                        sectionRaw: block.modelData
                        cardWidth: root.cardWidth
                        perPage: root.columns
                        rowWidth: root.availableWidth - 40
                        showCover: root.screen.homeShowCover
                        onTapped: (index) => root.screen.cardTapped(block.modelData, index)
                    }
                }
                // qmllint enable unqualified
            }
            Column {
                objectName: root.library + "EmptyState"
                visible: root.screen.showsEmptyState
                width: column.width
                height: Math.max(320, implicitHeight)
                spacing: 10
                topPadding: 80
                SystemSymbol { anchors.horizontalCenter: parent.horizontalCenter; name: "headphones"; size: AppFontScale.scaledSize(44, AppFontScale.level); color: Colors.textTertiary }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.emptyTitle
                    color: Colors.textPrimary
                    font.weight: Font.Bold
                    FontScaled.size: 15
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.emptyLine
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 13
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
}
