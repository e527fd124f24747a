import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The main window's sidebar: the destinations in their sections, the badges of the transfer
// and cloud-download rows, and the capacity footer with its "扩容" button.
Rectangle {
    id: root

    required property MainWindowModel model

    color: Colors.cardBackground
    implicitWidth: 220

    // The sidebar is one Tab stop: Tab reaches one row, the one the arrows last left the keys on,
    // else the chosen destination's; Up and Down (Home and End) move the keys between the rows,
    // Space or Return chooses.
    property string keyRoute: ""
    readonly property string tabRoute: root.model.sidebarRouteBeside(root.keyRoute !== "" ? root.keyRoute : root.model.route, 0)
    // The rows by their route, for the arrows.
    property var rows: ({})
    Connections {
        target: root.model
        // A row chosen by the pointer becomes Tab's, unless the keys are on a row: that one stays.
        function onRouteChanged() {
            const keyed = root.rows[root.keyRoute]
            if (!keyed || !keyed.activeFocus)
                root.keyRoute = ""
        }
    }
    function moveKeys(route: string, steps: int): bool {
        const row = root.rows[root.model.sidebarRouteBeside(route, steps)]
        if (row)
            row.forceActiveFocus(Qt.TabFocusReason)
        return true
    }
    function reveal(row: Item) {
        const top = row.mapToItem(sections, 0, 0).y + sections.y - 8;
        const bottom = top + row.height + 16;
        if (top < list.contentY)
            list.contentY = Math.max(0, top);
        else if (bottom > list.contentY + list.height)
            list.contentY = Math.max(0, Math.min(bottom - list.height, list.contentHeight - list.height));
    }

    Flickable {
        id: list
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: footer.top
        contentHeight: sections.implicitHeight + 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Where the rows do not fit above the footer (a large text size, a low window) the bar
        // shows that the list goes on and lets the pointer reach the rest.
        ScrollBar.vertical: ScrollBar {
            objectName: "sidebarScrollBar"
            policy: list.contentHeight > list.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        Column {
            id: sections
            x: 10
            y: 8
            width: list.width - 20
            spacing: 2

            Repeater {
                model: root.model.sidebarSections

                // qmllint disable unqualified
                Column {
                    id: section
                    required property var modelData
                    width: sections.width
                    spacing: 2

                    Text {
                        visible: section.modelData.header.length > 0
                        leftPadding: 8
                        topPadding: 8
                        bottomPadding: 2
                        text: qsTr(section.modelData.header)
                        color: Colors.textSecondaryReadable
                        font.weight: Font.DemiBold
                        FontScaled.size: 11
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Repeater {
                        model: section.modelData.rows

                        AbstractButton {
                            id: row
                            required property var modelData
                            readonly property bool selected: root.model.route === row.modelData.route
                            objectName: "sidebarRow-" + row.modelData.route
                            readonly property bool isTransfers: row.modelData.route === "transfer"
                            // The transfers entry is where started downloads fly to. Its place in
                            // the window moves with its own, its section's, the scrolled list's and
                            // the sidebar's: the binding reads them all, so a move reports it again.
                            readonly property real place: row.y + section.y - list.contentY + root.x + root.y
                            readonly property rect flyTarget: row.isTransfers
                                                              ? row.frameInWindow(row.place, row.width, row.height)
                                                              : Qt.rect(0, 0, 0, 0)
                            function frameInWindow(place: real, width: real, height: real): rect {
                                return row.mapToItem(null, 0, 0, width, height)
                            }
                            onFlyTargetChanged: if (row.isTransfers) root.model.transferFly.targetRect = row.flyTarget
                            width: section.width
                            implicitHeight: row.implicitContentHeight + row.topPadding + row.bottomPadding
                            focusPolicy: root.tabRoute === row.modelData.route ? Qt.TabFocus : Qt.NoFocus
                            Accessible.role: Accessible.Button
                            Accessible.name: qsTr(row.modelData.title)
                            Accessible.selectable: true
                            Accessible.selected: row.selected
                            Component.onCompleted: root.rows[row.modelData.route] = row
                            Component.onDestruction: if (root.rows[row.modelData.route] === row) delete root.rows[row.modelData.route]
                            onClicked: root.model.route = row.modelData.route
                            Keys.onSpacePressed: root.model.route = row.modelData.route
                            Keys.onUpPressed: (event) => { event.accepted = root.moveKeys(row.modelData.route, -1); }
                            Keys.onDownPressed: (event) => { event.accepted = root.moveKeys(row.modelData.route, 1); }
                            Keys.onPressed: (event) => {
                                if (event.key === Qt.Key_Home || event.key === Qt.Key_End)
                                    event.accepted = root.moveKeys(row.modelData.route, event.key === Qt.Key_Home ? -1000 : 1000)
                            }
                            // The row the keys reach is scrolled into sight (a large text size
                            // makes the list taller than the sidebar) and is Tab's from then on.
                            onActiveFocusChanged: {
                                if (!row.activeFocus)
                                    return
                                root.keyRoute = row.modelData.route
                                root.reveal(row)
                            }

                            // The chosen row is filled; the row the keys are on wears a ring of
                            // its own, so the two read apart when the arrows move the keys off
                            // the chosen row, and together on it.
                            background: Rectangle {
                                radius: 6
                                color: row.selected ? Colors.accentTint : (row.hovered ? Colors.hoverFill : "transparent")
                                FocusFrame {
                                    objectName: "sidebarRowFocus"
                                    shown: row.visualFocus
                                    radius: 6
                                    border.color: Colors.accent
                                }
                            }
                            leftPadding: 8
                            rightPadding: 8
                            // The transfer row counts unfinished transfers, the cloud-download row
                            // running offline downloads.
                            contentItem: SidebarRowLabel {
                                title: row.modelData.title
                                icon: row.modelData.icon
                                bounces: row.isTransfers ? root.model.transferFly.landings : 0
                                badge: row.modelData.route === "transfer" ? root.model.screens.transferModel.badgeCount
                                     : row.modelData.route === "cloudDownload" ? root.model.screens.cloudModel.downloadingCount : 0
                            }
                        }
                    }
                }
                // qmllint enable unqualified
            }
        }
    }

    Column {
        id: footer
        objectName: "capacityFooter"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        spacing: 6
        bottomPadding: 10

        Rectangle {
            width: parent.width
            height: 1
            color: Colors.border
        }
        Text {
            objectName: "capacityLoading"
            visible: !root.model.screens.accountModel.hasSpace
            x: 12
            topPadding: 4
            text: qsTr("容量加载中…")
            color: Colors.textTertiaryReadable
            FontScaled.size: 11
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        SpaceBar {
            objectName: "capacityBar"
            visible: root.model.screens.accountModel.hasSpace
            x: 12
            width: parent.width - 24
            ratio: root.model.screens.accountModel.spaceRatio
            alarming: root.model.screens.accountModel.spaceAlarming
        }
        Item {
            visible: root.model.screens.accountModel.hasSpace
            x: 12
            width: parent.width - 24
            implicitHeight: Math.max(usage.implicitHeight, expand.implicitHeight)

            Text {
                id: usage
                objectName: "capacityText"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.screens.accountModel.spaceText
                color: Colors.textSecondaryReadable
                FontScaled.size: 11
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            AbstractButton {
                id: expand
                objectName: "capacityExpandButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                focusPolicy: Qt.TabFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("扩容")
                onClicked: root.model.openPurchaseCenterForSpace()
                background: FocusFrame {}
                contentItem: Text {
                    text: qsTr("扩容")
                    color: Colors.accentText
                    font.weight: Font.Medium
                    FontScaled.size: 11
                }
            }
        }
    }
}
