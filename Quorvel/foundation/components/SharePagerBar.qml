import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `SharePagerBar`: the shared pager row, 44 points high with a divider on top: "上一页", the
// page buttons, "下一页", the page-size menu, the total, an optional trailing text, then
// `trailingContent` at the right. Choosing a page reports `pageChosen`, a menu entry
// `pageSizeChosen` (also the current size). Where the bar is too narrow for the whole row, the
// page-size menu gives way first, then "上一页" and "下一页", so that the pages and the total
// stay whole.
Item {
    id: root

    property int currentPage: 1
    property int totalPages: 1
    property int pageSize: 200
    property real totalCount: 0
    // What is counted, as a key of the string tables ("个"), read for the count ("1 item").
    property string unit: ""
    property bool showCount: true
    property string trailing: ""
    property var pageSizeOptions: []
    property Component trailingContent: null

    signal pageChosen(int page)
    signal pageSizeChosen(int size)

    // The row's width with every part shown, from the parts' own widths (shown or not).
    readonly property real wholeRowWidth: {
        let width = previousPage.implicitWidth + nextPage.implicitWidth + sizeMenuButton.implicitWidth
                    + 3 * row.spacing
        for (let i = 0; i < pageItems.count; ++i) {
            const item = pageItems.itemAt(i)
            if (item)
                width += item.implicitWidth + row.spacing
        }
        if (root.showCount)
            width += countText.implicitWidth + row.spacing
        if (root.trailing.length > 0)
            width += trailingText.implicitWidth + row.spacing
        return width
    }
    readonly property real rowRoom: root.width - 2 * 16
    readonly property bool showsSizeMenu: root.wholeRowWidth <= root.rowRoom
    readonly property bool showsSteps:
        root.wholeRowWidth - sizeMenuButton.implicitWidth - row.spacing <= root.rowRoom

    implicitWidth: row.implicitWidth + 2 * 16
    implicitHeight: 44

    Rectangle {
        width: parent.width
        height: 1
        color: Colors.divider
    }

    // The plain buttons of the row: a page number (its fill and semibold accent text for the
    // current page) or a step, drawn in the pale text colour while disabled.
    component PagerButton: AbstractButton {
        id: pagerButton
        property string title
        property bool current: false
        property bool isPage: false
        implicitWidth: Math.max(24, pagerButton.implicitContentWidth + (pagerButton.isPage ? 2 * 6 : 2 * 4))
        implicitHeight: Math.max(24, pagerButton.implicitContentHeight)
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: pagerButton.title
        background: Rectangle {
            radius: 5
            color: pagerButton.current ? Colors.accentTint : (pagerButton.hovered && pagerButton.enabled ? Colors.hoverFill : "transparent")
            border.width: pagerButton.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
        }
        contentItem: Text {
            text: pagerButton.title
            color: pagerButton.current ? Colors.accentText : (pagerButton.enabled ? Colors.textPrimary : Colors.textTertiaryReadable)
            font.weight: pagerButton.current ? Font.DemiBold : Font.Normal
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            FontScaled.size: 12
        }
    }

    Row {
        id: row
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        PagerButton {
            id: previousPage
            objectName: "previousPage"
            visible: root.showsSteps
            anchors.verticalCenter: parent.verticalCenter
            title: qsTr("上一页")
            enabled: root.currentPage > 1
            onClicked: root.pageChosen(root.currentPage - 1)
        }
        // qmllint disable unqualified
        Repeater {
            id: pageItems
            objectName: "pageItems"
            model: SharePager.items(root.currentPage, root.totalPages)

            Item {
                id: entry
                required property int modelData
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                implicitWidth: entry.modelData > 0 ? page.implicitWidth
                             : entry.modelData === SharePager.ellipsis ? dots.implicitWidth : jump.implicitWidth
                implicitHeight: 26
                width: implicitWidth
                height: implicitHeight

                PagerButton {
                    id: page
                    objectName: entry.modelData > 0 ? "pageButton" + entry.modelData : ""
                    isPage: true
                    visible: entry.modelData > 0
                    title: String(entry.modelData)
                    current: entry.modelData === root.currentPage
                    onClicked: root.pageChosen(entry.modelData)
                }
                Text {
                    id: dots
                    anchors.verticalCenter: parent.verticalCenter
                    visible: entry.modelData === SharePager.ellipsis
                    text: "…"
                    color: Colors.textTertiaryReadable
                    FontScaled.size: 12
                    Accessible.ignored: true
                }
                TextField {
                    id: jump
                    objectName: entry.modelData === SharePager.jumpField ? "pagerJumpField" : ""
                    visible: entry.modelData === SharePager.jumpField
                    implicitWidth: 44
                    implicitHeight: 26
                    padding: 4
                    placeholderText: "GO"
                    horizontalAlignment: Text.AlignHCenter
                    inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
                    color: Colors.textPrimary
                    placeholderTextColor: Colors.textTertiaryReadable
                    FontScaled.size: 12
                    Accessible.name: qsTr("跳到指定页")
                    // Only digits stay, at most seven.
                    onTextChanged: {
                        const kept = SharePager.jumpText(jump.text);
                        if (kept !== jump.text)
                            jump.text = kept;
                    }
                    onAccepted: {
                        const target = SharePager.jumpTarget(jump.text, root.totalPages);
                        if (target <= 0)
                            return;
                        jump.text = "";
                        jump.focus = false;
                        root.pageChosen(target);
                    }
                    background: Rectangle {
                        radius: 5
                        color: Colors.surface
                        border.width: 1
                        border.color: jump.activeFocus ? Colors.accent : Colors.border
                    }
                    AppHelp {
                        text: qsTr("输入页码后回车跳转")
                    }
                }
            }
        }
        // qmllint enable unqualified
        PagerButton {
            id: nextPage
            objectName: "nextPage"
            visible: root.showsSteps
            anchors.verticalCenter: parent.verticalCenter
            title: qsTr("下一页")
            enabled: root.currentPage < root.totalPages
            onClicked: root.pageChosen(root.currentPage + 1)
        }
        AbstractButton {
            id: sizeMenuButton
            objectName: "pageSizeMenu"
            visible: root.showsSizeMenu
            anchors.verticalCenter: parent.verticalCenter
            hoverEnabled: true
            padding: 2
            Accessible.role: Accessible.ButtonMenu
            Accessible.name: qsTr("每页%lld个").replace("%lld", root.pageSize)
            onClicked: sizeMenu.popup(sizeMenuButton, 0, sizeMenuButton.height)
            background: Rectangle {
                radius: 4
                color: sizeMenuButton.hovered ? Colors.hoverFill : "transparent"
                border.width: sizeMenuButton.visualFocus ? 2 : 0
                border.color: Colors.accentMuted
            }
            contentItem: Text {
                text: qsTr("每页%lld个").replace("%lld", root.pageSize)
                color: Colors.textSecondaryReadable
                FontScaled.size: 12
            }

            Menu {
                id: sizeMenu
                title: qsTr("每页条数菜单")
                objectName: "pageSizeMenuPopup"

                // qmllint disable unqualified
                Instantiator {
                    model: root.pageSizeOptions
                    onObjectAdded: (index, object) => sizeMenu.insertItem(index, object)
                    onObjectRemoved: (index, object) => sizeMenu.removeItem(object)

                    MenuItem {
                        required property int modelData
                        objectName: "pageSizeOption" + modelData
                        text: qsTr("每页%lld个").replace("%lld", modelData)
                        onTriggered: root.pageSizeChosen(modelData)
                    }
                }
                // qmllint enable unqualified
            }
        }
        Text {
            id: countText
            objectName: "pagerCount"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.showCount
            text: qsTr("共 %lld %@").replace("%lld", root.totalCount).replace("%@", qsTr(root.unit, "", root.totalCount))
            color: Colors.textTertiaryReadable
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            id: trailingText
            anchors.verticalCenter: parent.verticalCenter
            visible: root.trailing.length > 0
            text: root.trailing
            textFormat: Text.PlainText
            color: Colors.textTertiaryReadable
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    Loader {
        id: trailingLoader
        anchors.verticalCenter: parent.verticalCenter
        x: Math.max(row.x + row.width + 10, root.width - 16 - width)
        width: Math.max(0, Math.min(implicitWidth, root.width - 16 - (row.x + row.width + 10)))
        sourceComponent: root.trailingContent
    }
}
