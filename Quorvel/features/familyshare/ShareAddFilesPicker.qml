import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `ShareAddFilesPicker`, a 560 × 560 sheet: the title (with the count once something is ticked)
// and the close glyph, the search box and "更多" (its dot while a sort or filter other than the
// first is in force), the breadcrumb while the box is empty, the folder or the hits as a list
// or a grid with selection circles, the hint or count, and the buttons. Confirming with
// nothing ticked keeps it open; otherwise it answers (the ticked ids are the model's). It opens at the drive's
// root each time it shows; the model's error shows in an alert over it.
Rectangle {
    id: root

    required property ShareAddPickerModel picker
    required property string title
    required property string confirmTitle
    property bool gridMode: false

    signal answered(var answer)
    signal cancelled()

    objectName: "shareAddFilesPicker"
    implicitWidth: 560
    implicitHeight: 560
    radius: 12
    color: Colors.surface
    clip: true

    Component.onCompleted: root.picker.open("0", true)

    // The ids themselves stay in the model, which the opener reads.
    function confirm() {
        if (root.picker.selectedCount > 0)
            root.answered(true)
    }

    component Circle: PlainCheckRow {
        id: circle
        required property bool selected
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.CheckBox
        Accessible.checkable: true
        checked: circle.selected
        Accessible.checked: circle.selected
        background: FocusFrame {}
        contentItem: SystemSymbol {
            name: circle.selected ? "checkmark.circle.fill" : "circle"
            size: AppFontScale.scaledSize(16, AppFontScale.level)
            color: circle.selected ? Colors.accent : Colors.textQuaternary
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 16
            Layout.bottomMargin: 14
            Text {
                objectName: "pickerTitle"
                Layout.fillWidth: true
                text: root.picker.selectedCount > 0 ? root.picker.headerTitle(root.title) : qsTr(root.title)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 15
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            AbstractButton {
                objectName: "pickerClose"
                implicitWidth: 26
                implicitHeight: 26
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("关闭")
                onClicked: root.cancelled()
                background: FocusFrame {}
                contentItem: Item {
                    SystemSymbol {
                        anchors.centerIn: parent
                        name: "xmark"
                        size: AppFontScale.scaledSize(12, AppFontScale.level)
                        color: Colors.textSecondary
                    }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Colors.divider }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 10
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 34
                radius: 8
                color: Colors.cardBackground
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    anchors.rightMargin: 10
                    spacing: 8
                    SystemSymbol {
                        name: "magnifyingglass"
                        size: AppFontScale.scaledSize(12, AppFontScale.level)
                        color: Colors.textTertiary
                    }
                    TextField {
                        id: searchField
                        objectName: "pickerSearch"
                        Layout.fillWidth: true
                        padding: 0
                        background: null
                        placeholderText: root.picker.foldersOnly ? qsTr("搜索文件夹") : qsTr("搜索文件")
                        placeholderTextColor: Colors.textTertiaryReadable
                        color: Colors.textPrimary
                        text: root.picker.search
                        onTextEdited: root.picker.search = text
                        Accessible.name: placeholderText
                        FontScaled.size: 13
                    }
                    AbstractButton {
                        objectName: "pickerClearSearch"
                        visible: root.picker.search.length > 0
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("清空")
                        onClicked: { root.picker.search = ""; searchField.forceActiveFocus() }
                        background: FocusFrame { radius: 8; anchors.margins: -2 }
                        contentItem: SystemSymbol {
                            name: "xmark.circle.fill"
                            size: AppFontScale.scaledSize(13, AppFontScale.level)
                            color: Colors.textTertiary
                        }
                    }
                }
            }
            AbstractButton {
                id: more
                objectName: "pickerMore"
                implicitWidth: implicitContentWidth + 2 * 12
                implicitHeight: 34
                leftPadding: 12
                rightPadding: 12
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.ButtonMenu
                Accessible.name: qsTr("更多")
                onClicked: panel.opened ? panel.close() : panel.open()
                background: Rectangle {
                    radius: 8
                    color: Colors.cardBackground
                    border.width: more.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                    Rectangle {
                        objectName: "pickerMoreDot"
                        visible: root.picker.hasActiveSortOrFilter
                        x: parent.width - width - 5 + 3.5
                        y: 5 - 3.5
                        width: 7
                        height: 7
                        radius: 3.5
                        color: Colors.accent
                    }
                }
                contentItem: Row {
                    spacing: 5
                    SystemSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "ellipsis"
                        rotation: 90
                        size: AppFontScale.scaledSize(13, AppFontScale.level)
                        color: Colors.iconSecondary
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("更多")
                        color: Colors.iconSecondary
                        FontScaled.size: 13
                    }
                }
                ShareSortPanel {
                    id: panel
                    objectName: "pickerPanel"
                    y: more.height + 6
                    x: more.width - width
                    gridMode: root.gridMode
                    sortOptions: root.picker.sortOptions
                    filterOptions: root.picker.filterOptions
                    sortIndex: root.picker.sortIndex
                    filterIndex: root.picker.filterIndex
                    showsFilters: !root.picker.foldersOnly
                    onModeChosen: (grid) => root.gridMode = grid
                    onSortChosen: (index) => root.picker.sortIndex = index
                    onFilterChosen: (index) => root.picker.filterIndex = index
                }
            }
        }
        Flickable {
            objectName: "pickerCrumbs"
            visible: root.picker.search.length === 0
            Layout.fillWidth: true
            implicitHeight: crumbRow.implicitHeight + 2 * 8
            contentWidth: crumbRow.implicitWidth + 40
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Row {
                id: crumbRow
                x: 20
                y: 8
                spacing: 4
                Repeater {
                    model: root.picker.crumbs
                    // qmllint disable unqualified
                    delegate: Row {
                        id: crumb
                        required property var modelData
                        required property int index
                        spacing: 4
                        ClientIcon {
                            visible: crumb.index > 0
                            anchors.verticalCenter: parent.verticalCenter
                            asset: "client_arrow_right"
                            size: 9
                            color: Colors.borderStrong
                        }
                        AbstractButton {
                            objectName: "crumb-" + crumb.modelData.name
                            enabled: !crumb.modelData.current
                            Accessible.role: Accessible.Link
                            Accessible.name: crumb.modelData.name
                            onClicked: root.picker.openCrumb(crumb.modelData.id)
                            background: FocusFrame {}
                            contentItem: Text {
                                text: crumb.modelData.name
                                textFormat: Text.PlainText
                                color: crumb.modelData.current ? Colors.textPrimary : Colors.accentText
                                FontScaled.size: 12
                            }
                        }
                    }
                    // qmllint enable unqualified
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Colors.divider }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            ListView {
                id: list
                objectName: "pickerList"
                visible: !root.gridMode
                anchors.fill: parent
                topMargin: 4
                bottomMargin: 4
                clip: true
                model: root.picker.rows
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                Accessible.role: Accessible.List
                Accessible.name: qsTr(root.title)
                footer: pickerFooter
                // qmllint disable unqualified
                delegate: FocusScope {
                    id: row
                    required property string fid
                    required property string name
                    required property bool isFolder
                    required property string sizeText
                    required property string asset
                    required property bool selected
                    objectName: "pickerRow-" + row.name
                    width: ListView.view.width
                    height: 48
                    activeFocusOnTab: true
                    Accessible.role: Accessible.ListItem
                    Accessible.name: row.name
                    Component.onCompleted: root.picker.rowAppeared(row.fid)
                    Keys.onReturnPressed: row.isFolder ? root.picker.enter(row.fid) : root.picker.toggle(row.fid)
                    Keys.onEnterPressed: row.isFolder ? root.picker.enter(row.fid) : root.picker.toggle(row.fid)
                    Keys.onSpacePressed: root.picker.toggle(row.fid)
                    TapHandler {
                        onTapped: row.isFolder ? root.picker.enter(row.fid) : root.picker.toggle(row.fid)
                    }
                    Rectangle {
                        anchors.fill: parent
                        color: row.selected ? Colors.accentTint : (row.activeFocus ? Colors.hoverFill : "transparent")
                    }
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 20
                        anchors.rightMargin: 20
                        spacing: 10
                        Circle {
                            objectName: "pickerCircle"
                            selected: row.selected
                            Accessible.name: row.name
                            onClicked: root.picker.toggle(row.fid)
                        }
                        FileTypeIcon {
                            assetName: row.asset
                            size: 30
                        }
                        Text {
                            Layout.fillWidth: true
                            text: ShareTexts.nameHtml(row.name, root.picker.search, Colors.accentText)
                            textFormat: Text.StyledText
                            elide: Text.ElideMiddle
                            maximumLineCount: 1
                            color: Colors.textPrimary
                            FontScaled.size: 13
                        }
                        AbstractButton {
                            visible: row.isFolder
                            implicitWidth: 24
                            implicitHeight: 24
                            Accessible.role: Accessible.Button
                            Accessible.name: qsTr("进入文件夹")
                            onClicked: root.picker.enter(row.fid)
                            background: FocusFrame {}
                            contentItem: Item {
                                ClientIcon {
                                    anchors.centerIn: parent
                                    asset: "client_arrow_right"
                                    size: 11
                                    color: Colors.borderStrong
                                }
                            }
                            AppHelp { text: qsTr("进入文件夹") }
                        }
                        Text {
                            visible: !row.isFolder
                            text: row.sizeText
                            color: Colors.textTertiaryReadable
                            FontScaled.size: 11
                        }
                    }
                }
                // qmllint enable unqualified
            }
            GridView {
                id: grid
                objectName: "pickerGrid"
                readonly property int columns: Math.max(1, Math.floor((width - 28 + 10) / (104 + 10)))
                visible: root.gridMode
                anchors.fill: parent
                anchors.margins: 14
                clip: true
                model: root.picker.rows
                cellWidth: Math.min(150 + 10, (width + 10) / columns)
                cellHeight: 56 + 6 + 30 + 20 + 10
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                Accessible.role: Accessible.List
                Accessible.name: qsTr(root.title)
                footer: pickerFooter
                // qmllint disable unqualified
                delegate: FocusScope {
                    id: cell
                    required property string fid
                    required property string name
                    required property bool isFolder
                    required property string sizeText
                    required property string asset
                    required property bool selected
                    objectName: "pickerCell-" + cell.name
                    width: grid.cellWidth - 10
                    height: grid.cellHeight - 10
                    activeFocusOnTab: true
                    Accessible.role: Accessible.ListItem
                    Accessible.name: cell.name
                    Component.onCompleted: root.picker.rowAppeared(cell.fid)
                    Keys.onReturnPressed: cell.isFolder ? root.picker.enter(cell.fid) : root.picker.toggle(cell.fid)
                    Keys.onEnterPressed: cell.isFolder ? root.picker.enter(cell.fid) : root.picker.toggle(cell.fid)
                    Keys.onSpacePressed: root.picker.toggle(cell.fid)
                    TapHandler {
                        onTapped: cell.isFolder ? root.picker.enter(cell.fid) : root.picker.toggle(cell.fid)
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 10
                        color: cell.selected ? Colors.accentTint : (cell.activeFocus ? Colors.hoverFill : "transparent")
                    }
                    Column {
                        y: 10
                        x: 4
                        width: parent.width - 8
                        spacing: 6
                        FileTypeIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            assetName: cell.asset
                            size: 56
                        }
                        Text {
                            width: parent.width
                            height: Math.max(30, implicitHeight)
                            text: ShareTexts.nameHtml(cell.name, root.picker.search, Colors.accentText)
                            textFormat: Text.StyledText
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.WrapAnywhere
                            elide: Text.ElideMiddle
                            maximumLineCount: 2
                            color: Colors.textPrimary
                            FontScaled.size: 12
                        }
                    }
                    Rectangle {
                        x: 4
                        y: 4
                        width: gridCircle.implicitWidth + 8
                        height: gridCircle.implicitHeight + 8
                        radius: width / 2
                        color: Qt.alpha(Colors.surface, 0.9)
                        Circle {
                            id: gridCircle
                            anchors.centerIn: parent
                            selected: cell.selected
                            Accessible.name: cell.name
                            onClicked: root.picker.toggle(cell.fid)
                        }
                    }
                }
                // qmllint enable unqualified
            }
            BusyIndicator {
                objectName: "pickerSpinner"
                anchors.centerIn: parent
                visible: root.picker.showsSpinner
                running: visible
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Colors.divider }
        Text {
            objectName: "pickerFooterHint"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            text: root.picker.footerText
            color: root.picker.selectedCount > 0 ? Colors.accentText : Colors.textSecondaryReadable
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Colors.divider }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            Item { Layout.fillWidth: true }
            PCModalButton {
                objectName: "pickerCancel"
                title: "取消"
                onClicked: root.cancelled()
            }
            PCModalButton {
                objectName: "pickerConfirm"
                title: root.confirmTitle
                primary: true
                onClicked: root.confirm()
            }
        }
    }

    // Under the list: the further hits' progress, and the state of an empty list.
    // qmllint disable unqualified
    Component {
        id: pickerFooter
        Column {
            width: ListView.view ? ListView.view.width : GridView.view.width
            Row {
                visible: root.picker.loadingMoreSearch
                anchors.horizontalCenter: parent.horizontalCenter
                topPadding: 14
                bottomPadding: 14
                spacing: 8
                BusyIndicator { running: parent.visible; implicitWidth: 14; implicitHeight: 14; padding: 0 }
                Text { text: qsTr("加载中…"); color: Colors.textSecondaryReadable; FontScaled.size: 12 }
            }
            Column {
                objectName: "pickerSearching"
                visible: root.picker.stateKind === "searching"
                anchors.horizontalCenter: parent.horizontalCenter
                topPadding: 60
                bottomPadding: 60
                spacing: 12
                BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: parent.visible; implicitWidth: 16; implicitHeight: 16; padding: 0 }
                Text {
                    text: qsTr("正在搜索中…")
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            Column {
                objectName: "pickerEmpty"
                visible: root.picker.stateKind === "empty"
                width: parent.width
                topPadding: 60
                bottomPadding: 60
                spacing: 10
                SystemSymbol {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "folder"
                    size: AppFontScale.scaledSize(34, AppFontScale.level)
                    color: Colors.textQuaternary
                }
                Text {
                    objectName: "pickerEmptyText"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: root.picker.emptyText
                    textFormat: Text.PlainText
                    color: Colors.textSecondaryReadable
                    FontScaled.size: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
    // qmllint enable unqualified
}
