import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// The recycle bin's list: the column header (name, size and deletion time sort; the original
// location does not), then one 48-point row per shown entry with its hover actions, and the
// band selection over the rows (it starts after 10 points of drag; Ctrl adds to the selection).
Item {
    id: root

    required property RecycleBinPageModel page
    readonly property int sizeColW: 90
    readonly property int timeColW: 150
    readonly property int locColW: 160
    property string hoveredId: ""
    // The pointer is over the hovered row's location link.
    property bool overLink: false
    // The fill of a row not selected: the page's own background. An opaque row scrolls several
    // times faster under the software renderer than a see-through one.
    property color rowFill: Colors.windowBackground

    // The context menu of the keyboard's current entry, at the start of its row.
    function openCurrentMenu() {
        const index = root.page.currentIndex;
        if (index < 0)
            return;
        list.positionViewAtIndex(index, ListView.Contain);
        const entry = list.itemAtIndex(index);
        if (!entry)
            return;
        entryMenu.entryId = root.page.currentId;
        entryMenu.returnTo = list;
        entryMenu.popup(list, entry.x - list.contentX + 24, entry.y - list.contentY + entry.height / 2);
    }

    // One hover handler for the whole list rather than two per row: the entry under the pointer
    // and whether the pointer is over the location column.
    function hoverAt(x: real, y: real) {
        root.hoveredId = root.page.idAt(list.indexAt(x + list.contentX, y + list.contentY));
        root.overLink = root.hoveredId.length > 0 && x >= list.width - 16 - root.locColW && x < list.width - 16;
    }

    // qmllint disable unqualified
    component SortHeader: AbstractButton {
        id: header

        required property string title
        required property int field
        readonly property bool current: root.page.sortField === header.field

        Accessible.role: Accessible.ColumnHeader
        Accessible.name: qsTr(header.title)
        onClicked: root.page.sortHeaderTapped(header.field)
        background: Rectangle {
            color: "transparent"
            border.width: header.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
        }
        contentItem: Row {
            spacing: 3
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr(header.title)
                color: header.current ? Colors.accentText : Colors.textTertiaryReadable
                FontScaled.size: 12
            }
            SortTriangle {
                anchors.verticalCenter: parent.verticalCenter
                visible: header.current
                width: 7
                height: 5
                pointingUp: root.page.sortAscending
                color: Colors.accent
            }
        }
    }
    // qmllint enable unqualified

    RowLayout {
        id: columns

        objectName: "recycleColumns"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: 34
        spacing: 0

        SortHeader {
            objectName: "sortByName"
            title: "名称"
            field: 0
            Layout.fillWidth: true
        }
        SortHeader {
            objectName: "sortBySize"
            title: "大小"
            field: 1
            Layout.preferredWidth: root.sizeColW
        }
        SortHeader {
            objectName: "sortByTime"
            title: "删除时间"
            field: 2
            Layout.preferredWidth: root.timeColW
        }
        Text {
            text: qsTr("原位置")
            color: Colors.textTertiaryReadable
            FontScaled.size: 12
            Layout.preferredWidth: root.locColW
        }
    }
    Rectangle {
        anchors.top: columns.bottom
        width: parent.width
        height: 1
        color: Colors.divider
    }

    ListView {
        id: list

        objectName: "recycleRows"
        anchors.top: columns.bottom
        anchors.topMargin: 1
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.page.rows
        // Rows scrolled out are kept and given the entries that scroll in.
        reuseItems: true
        // Dragging draws the band; the wheel and the scroll bar scroll.
        interactive: false
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }
        // One stop of the Tab chain: the arrows move the ringed current entry, Space selects it,
        // the Menu key and Shift+F10 open its menu.
        activeFocusOnTab: true
        Accessible.role: Accessible.List
        Accessible.name: qsTr("回收站文件")
        Keys.onPressed: (event) => {
            if (root.page.bodyKey(event.key, event.modifiers, 1)) {
                event.accepted = true;
            } else if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && event.modifiers === Qt.ShiftModifier)) {
                event.accepted = true;
                root.openCurrentMenu();
            }
        }
        Connections {
            target: root.page
            function onCurrentChanged() {
                if (list.activeFocus && root.page.currentIndex >= 0)
                    list.positionViewAtIndex(root.page.currentIndex, ListView.Contain);
            }
        }

        delegate: RecycleRow {}
        // One handler for every row's context menu.
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: (point) => {
                const entry = list.itemAtIndex(list.indexAt(point.position.x + list.contentX, point.position.y + list.contentY));
                if (!entry)
                    return;
                entryMenu.entryId = entry.itemId;
                entryMenu.popup(list, point.position.x, point.position.y);
            }
        }
        HoverHandler {
            id: listHover

            cursorShape: root.overLink ? Qt.PointingHandCursor : Qt.ArrowCursor
            onPointChanged: root.hoverAt(listHover.point.position.x, listHover.point.position.y)
            onHoveredChanged: {
                if (!listHover.hovered) {
                    root.hoveredId = "";
                    root.overLink = false;
                }
            }
        }
        DragHandler {
            id: band

            readonly property real startX: band.centroid.pressPosition.x
            readonly property real startY: band.centroid.pressPosition.y + band.pressContentY
            readonly property real currentX: band.centroid.position.x
            readonly property real currentY: band.centroid.position.y + list.contentY
            property real pressContentY: 0
            property bool command: false

            target: null
            dragThreshold: 10
            onActiveChanged: {
                if (band.active) {
                    band.pressContentY = list.contentY;
                    band.command = (band.centroid.modifiers & Qt.ControlModifier) !== 0;
                } else {
                    root.page.endMarquee();
                }
            }
            onCentroidChanged: {
                if (band.active)
                    root.page.applyListMarquee(Math.min(band.startY, band.currentY),
                                               Math.max(band.startY, band.currentY), band.command);
            }
        }
        footer: Item {
            width: ListView.view.width
            height: root.page.model.isLoadingMore ? 40 : 0 // qmllint disable unqualified
            BusyIndicator {
                anchors.centerIn: parent
                visible: root.page.model.isLoadingMore // qmllint disable unqualified
                running: visible
                implicitWidth: 18
                implicitHeight: 18
            }
        }
    }

    component RecycleRow: Item {
        id: row

        required property int index
        required property string itemId
        required property string name
        required property bool isFolder
        required property string ext
        required property string sizeText
        required property string timeText
        required property string location
        required property string parentId
        required property bool selected
        required property url iconSource

        objectName: "recycleRow-" + row.name
        width: list.width // qmllint disable unqualified
        height: 48
        Accessible.role: Accessible.ListItem
        Accessible.name: row.name
        Accessible.selectable: true
        Accessible.selected: row.selected
        Accessible.focusable: true
        Accessible.focused: row.current
        // qmllint disable unqualified
        readonly property bool current: list.activeFocus && row.index === root.page.currentIndex
        // Only the last row asks the model for more.
        Component.onCompleted: if (row.index === list.count - 1) root.page.model.loadMoreIfNeeded(row.index)
        ListView.onPooled: row.visible = false
        ListView.onReused: {
            row.visible = true
            if (row.index === list.count - 1)
                root.page.model.loadMoreIfNeeded(row.index)
        }
        // qmllint enable unqualified
        TapHandler {
            // A tap on the location link is the link's alone.
            onTapped: (point) => {
                if (point.position.x >= link.x && point.position.x <= link.x + link.contentWidth)
                    return;
                // The clicked entry becomes the current one of a list that takes the keys.
                list.forceActiveFocus(Qt.MouseFocusReason);
                root.page.handleClick(row.itemId, (point.modifiers & Qt.ControlModifier) !== 0);
            }
        }

        // The fill and the texts, painted in one picture: the software renderer only copies it
        // while the list scrolls.
        RowCanvas {
            anchors.fill: parent
            fill: row.selected ? Colors.accentTint : root.rowFill // qmllint disable unqualified

            // Plain positions rather than layouts: rows are made and reused while scrolling.
            Item {
                id: nameCell

                x: 16
                width: Math.max(0, row.width - 2 * 16 - root.sizeColW - root.timeColW - root.locColW) // qmllint disable unqualified
                height: row.height

                // The type icons are few: one cached picture each, shared by every row.
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 28
                    height: 28
                    source: row.iconSource
                    sourceSize.width: 28
                    sourceSize.height: 28
                    fillMode: Image.PreserveAspectFit
                    Accessible.ignored: true
                }
                RowText {
                    x: 38
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, nameCell.width - 38 - 8)
                    text: row.name
                    elide: Text.ElideRight
                    color: Colors.textPrimary
                    FontScaled.size: 13
                }
                    // The hover actions, over the end of the name (made for the hovered row only).
                    Loader {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        // qmllint disable unqualified
                        active: root.hoveredId === row.itemId
                        sourceComponent: Row {
                            objectName: "rowActions"
                            spacing: 2
                            RowActionButton {
                                objectName: "restoreRow"
                                iconName: "client_recovery"
                                help: "还原"
                                enabled: !root.page.model.isRestoring
                                onClicked: root.page.restoreEntry(row.itemId)
                            }
                            RowActionButton {
                                objectName: "deleteRow"
                                iconName: "client_delete"
                                help: "彻底删除"
                                danger: true
                                enabled: !root.page.model.isRestoring
                                onClicked: root.page.askToDeleteEntry(row.itemId)
                            }
                        }
                        // qmllint enable unqualified
                    }
            }
            RowText {
                x: nameCell.x + nameCell.width
                width: root.sizeColW // qmllint disable unqualified
                anchors.verticalCenter: parent.verticalCenter
                text: row.sizeText
                color: Colors.textSecondaryReadable
                FontScaled.size: 12
            }
            RowText {
                // qmllint disable unqualified
                x: nameCell.x + nameCell.width + root.sizeColW
                width: root.timeColW
                // qmllint enable unqualified
                anchors.verticalCenter: parent.verticalCenter
                text: row.timeText
                color: Colors.textSecondaryReadable
                FontScaled.size: 12
            }
            // The folder the entry was deleted from, a link to it.
            RowText {
                id: link

                objectName: "locateRow"
                // qmllint disable unqualified
                x: nameCell.x + nameCell.width + root.sizeColW + root.timeColW
                width: root.locColW
                // qmllint enable unqualified
                anchors.verticalCenter: parent.verticalCenter
                text: row.location
                elide: Text.ElideRight
                color: Colors.accentText
                font.underline: (root.overLink && root.hoveredId === row.itemId) || link.activeFocus // qmllint disable unqualified
                activeFocusOnTab: true
                FontScaled.size: 12
                Accessible.role: Accessible.Link
                Accessible.name: row.location
                // qmllint disable unqualified
                Accessible.onPressAction: root.page.locate(row.parentId)
                Keys.onSpacePressed: root.page.locate(row.parentId)
                Keys.onReturnPressed: root.page.locate(row.parentId)

                Keys.onEnterPressed: root.page.locate(row.parentId)
                // qmllint enable unqualified

                TapHandler {
                    onTapped: root.page.locate(row.parentId) // qmllint disable unqualified
                }
                FocusFrame {
                    anchors.margins: -2
                    radius: 3
                }
            }
        }
        FocusFrame {
            objectName: "recycleRowRing"
            anchors.margins: 1
            radius: 5
            shown: row.current
        }
    }

    // With no current entry the focused list rings its visible part.
    Item {
        anchors.fill: list
        FocusFrame {
            objectName: "recycleListRing"
            anchors.margins: 1
            radius: 5
            shown: list.activeFocus && root.page.currentIndex < 0
        }
    }

    // The band: drags over the rows select the rows it touches (in content coordinates, so
    // that rows scrolled out of view count too).
    Rectangle {
        objectName: "recycleBand"
        visible: band.active
        x: list.x + Math.min(band.startX, band.currentX)
        y: list.y + Math.min(band.startY, band.currentY) - list.contentY
        width: Math.abs(band.currentX - band.startX)
        height: Math.abs(band.currentY - band.startY)
        color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.12)
        border.width: 1
        border.color: Colors.accent
    }

    // The context menu of the entry under the pointer: its action targets restored or deleted.
    RecycleEntryMenu {
        id: entryMenu
        page: root.page
    }
}
