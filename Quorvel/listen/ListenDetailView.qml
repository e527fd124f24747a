import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `ListenDetailView`: the page of one entry of the audio library over the Listen home: the top
// bar (back, title, loading, "更多"), the header (the cover that plays everything, the title,
// meta rows, types, description, people, ratings, extra information), the tabs with the files
// as list, grid or numbers in pages of 50 and the related entries, and the action bar. Its
// rules and its confirmations live in ListenDetailPage.
Item {
    id: root

    required property ListenDetailViewModel model

    signal back()
    // The entry changed: the home's lists reload.
    signal entryChanged()
    // A related entry's page is to replace this one.
    signal openChild(int index)

    property bool showMorePanel: false
    property bool descExpanded: false
    property bool peopleExpanded: false

    readonly property ListenDetailPage page: page_

    objectName: "listenDetailView"

    ListenDetailPage {
        id: page_
        model: root.model
        view: root
        onBack: root.back()
        onEntryChanged: root.entryChanged()
    }

    Component.onCompleted: root.model.startLoad(false)

    ContentSurfaceBackground {}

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

    component IconButton_: AbstractButton {
        id: iconButton
        required property string asset
        required property string tip
        // The name a screen reader says: the tooltip unless told (a row's buttons add the file).
        property string spokenName: tip
        property real iconSize: 15
        property color tint: Colors.textSecondary
        property bool current: false
        implicitWidth: 26
        implicitHeight: 22
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: iconButton.spokenName
        background: Rectangle {
            radius: 5
            color: iconButton.current ? Colors.cardBackground : (iconButton.hovered ? Colors.hoverFill : "transparent")
            border.width: iconButton.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
        }
        contentItem: Item {
            ClientIcon {
                anchors.centerIn: parent
                asset: iconButton.asset
                size: iconButton.iconSize
                color: iconButton.current ? Colors.accent : iconButton.tint
                opacity: iconButton.enabled ? 1 : 0.4
            }
        }
        AppHelp { text: iconButton.tip }
    }

    // qmllint disable unqualified
    component FileMenu: Menu {
        id: fileMenu
        property var row: ({})
        MenuItem { text: qsTr("播放"); onTriggered: root.model.playAt(fileMenu.row.index) }
        MenuItem { text: qsTr("下载"); enabled: fileMenu.row.canDownload === true; onTriggered: root.model.downloadAt(fileMenu.row.index) }
        MenuSeparator {}
        MenuItem { text: qsTr("上移"); enabled: fileMenu.row.canMoveUp === true; onTriggered: root.model.moveFileAt(fileMenu.row.index, -1) }
        MenuItem { text: qsTr("下移"); enabled: fileMenu.row.canMoveDown === true; onTriggered: root.model.moveFileAt(fileMenu.row.index, 1) }
        MenuSeparator {}
        MenuItem { text: qsTr("移出听单"); onTriggered: page_.confirmRemoveFile(fileMenu.row.index) }
    }
    // qmllint enable unqualified
    FileMenu { id: fileMenu }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // ---- top bar
        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            spacing: 10

            AbstractButton {
                id: backButton
                objectName: "listenDetailBack"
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
                contentItem: Item { ClientIcon { anchors.centerIn: parent; asset: "client_arrow_left"; size: 16; color: Colors.textPrimary } }
            }
            Text {
                objectName: "listenDetailTopTitle"
                // One line, as long as the title unless the bar is short of room.
                Layout.preferredWidth: Math.min(implicitWidth, Math.max(80, root.width - 320))
                text: root.model.title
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
                objectName: "listenDetailLoading"
                // It keeps its place in the bar and shows only while the page loads: a
                // bar that laid it out only once it showed would draw it over the title first.
                opacity: root.model.isLoading ? 1 : 0
                running: root.model.isLoading
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
            }
            Item { Layout.fillWidth: true }
            AbstractButton {
                id: moreButton
                objectName: "listenDetailMore"
                enabled: root.model.hasDetail
                leftPadding: 8
                rightPadding: 8
                topPadding: 4
                bottomPadding: 4
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("更多")
                onClicked: root.showMorePanel = !root.showMorePanel
                background: Rectangle {
                    radius: 7
                    color: root.showMorePanel ? Colors.accentTint : "transparent"
                    border.width: moreButton.visualFocus ? 2 : 0
                    border.color: Colors.accentMuted
                }
                contentItem: Row {
                    spacing: 4
                    opacity: moreButton.enabled ? 1 : 0.45
                    ClientIcon { anchors.verticalCenter: parent.verticalCenter; asset: "client_more"; size: 15; color: root.showMorePanel ? Colors.accent : Colors.iconSecondary }
                    Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("更多"); color: root.showMorePanel ? Colors.accentText : Colors.iconSecondary; FontScaled.size: 13 }
                }
                ListenMenuPopup {
                    objectName: "listenDetailMorePanel"
                    y: moreButton.height + 4
                    x: moreButton.width - width
                    width: 220
                    shown: root.showMorePanel
                    onDismissed: root.showMorePanel = false
                    ListenMenuRow {
                        asset: "client_refresh"; title: qsTr("刷新")
                        onClicked: { root.showMorePanel = false; root.model.startLoad(true) }
                    }
                    ListenMenuRow {
                        asset: "client_cover_generation"; title: qsTr("生成封面")
                        onClicked: { root.showMorePanel = false; root.model.startGenerateCovers() }
                    }
                    ListenMenuRow {
                        asset: "client_delete"; title: qsTr("删除听单")
                        onClicked: { root.showMorePanel = false; page_.confirmDeleteEntry() }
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
                                on: root.model.showCover
                                name: qsTr("显示封面")
                                onFlipped: root.model.startToggleShowCover()
                            }
                        }
                    }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Colors.border }

        // ---- body
        ListenErrorState {
            objectName: "listenDetailError"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.model.hasError && !root.model.hasDetail
            message: root.model.errorMessage
            symbolSize: 40
            retryShown: true
            onRetry: root.model.startLoad(false)
        }
        FocusReveal { flickable: scroll }
        Flickable {
            id: scroll
            objectName: "listenDetailScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !(root.model.hasError && !root.model.hasDetail)
            clip: true
            contentWidth: width
            contentHeight: content.implicitHeight + 40
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            ColumnLayout {
                id: content
                x: 20
                y: 20
                width: scroll.width - 40
                spacing: 24

                // header row
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 20
                    AbstractButton {
                        id: coverButton
                        objectName: "listenDetailCover"
                        Layout.alignment: Qt.AlignTop
                        implicitWidth: 200
                        implicitHeight: 800 / 3
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("播放全部")
                        onClicked: root.model.playFirst()
                        background: Rectangle {
                            radius: 12
                            color: Qt.rgba(0.5, 0.5, 0.5, 0.12)
                            border.width: coverButton.visualFocus ? 2 : 0
                            border.color: Colors.accent
                        }
                        contentItem: Item {
                            MediaCardCover {
                                library: "listen"
                                anchors.fill: parent
                                fixedWidth: 200
                                coverUrl: root.model.coverUrl
                            }
                            Rectangle {
                                visible: root.model.fileCount > 0
                                anchors.centerIn: parent
                                width: 54
                                height: 54
                                radius: 27
                                color: Qt.rgba(0, 0, 0, 0.45)
                                ClientIcon { anchors.centerIn: parent; asset: "client_play"; size: 22; color: Colors.white }
                            }
                        }
                        AppHelp { text: qsTr("播放全部") }
                    }
                    ColumnLayout {
                        Layout.alignment: Qt.AlignTop
                        Layout.fillWidth: true
                        spacing: 14
                        Text {
                            objectName: "listenDetailTitle"
                            Layout.fillWidth: true
                            text: root.model.title
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Colors.textPrimary
                            font.weight: Font.Bold
                            FontScaled.size: 22
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        Flow {
                            objectName: "listenDetailMeta"
                            Layout.fillWidth: true
                            visible: page_.metaRows.length > 0
                            spacing: 22
                            Repeater {
                                model: page_.metaRows
                                // qmllint disable unqualified
                                delegate: Row {
                                    required property var modelData
                                    spacing: 6
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: modelData.label + " " + modelData.value
                                    Text { text: modelData.label; color: Colors.textTertiaryReadable; FontScaled.size: 12 }
                                    Text { text: modelData.value; textFormat: Text.PlainText; color: Colors.textPrimary; FontScaled.size: 13 }
                                }
                                // qmllint enable unqualified
                            }
                        }
                        Flow {
                            Layout.fillWidth: true
                            visible: root.model.typeNames.length > 0
                            spacing: 8
                            Repeater {
                                model: root.model.typeNames
                                delegate: Rectangle {
                                    required property string modelData
                                    width: typeText.implicitWidth + 24
                                    height: typeText.implicitHeight + 12
                                    radius: 6
                                    color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.1)
                                    Text { id: typeText; anchors.centerIn: parent; text: parent.modelData; textFormat: Text.PlainText; color: Colors.accentText; FontScaled.size: 13 }
                                }
                            }
                        }
                        // description, five lines until expanded
                        MediaDetailDescription {
                            Layout.fillWidth: true
                            visible: root.model.description.length > 0
                            text: root.model.description
                            textName: "listenDetailDescription"
                            expanded: root.descExpanded
                            onToggled: root.descExpanded = !root.descExpanded
                        }
                        // people: three rows of chips until expanded (122 before a chip was measured)
                        MediaDetailPeople {
                            Layout.fillWidth: true
                            visible: page_.people.length > 0
                            people: page_.people
                            flowName: "listenDetailPeople"
                            toggleName: "listenDetailPeopleToggle"
                            expanded: root.peopleExpanded
                            onToggled: root.peopleExpanded = !root.peopleExpanded
                        }
                        // ratings
                        Row {
                            visible: page_.ratingColumns.length > 0
                            spacing: 30
                            Repeater {
                                model: page_.ratingColumns
                                // qmllint disable unqualified
                                delegate: Column {
                                    required property var modelData
                                    spacing: 3
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: modelData.label + " " + modelData.score
                                    Text { text: modelData.label; textFormat: Text.PlainText; color: Colors.textSecondaryReadable; FontScaled.size: 12 }
                                    Text { text: modelData.score; color: Colors.orange; font.weight: Font.Bold; FontScaled.size: 22 }
                                }
                                // qmllint enable unqualified
                            }
                        }
                        Row {
                            visible: root.model.extraTexts.length > 0
                            spacing: 14
                            Repeater {
                                model: root.model.extraTexts
                                delegate: Text {
                                    required property string modelData
                                    text: modelData
                                    textFormat: Text.PlainText
                                    color: Colors.textTertiaryReadable
                                    FontScaled.size: 11
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                            }
                        }
                    }
                }

                // ---- tabs
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 16
                        Repeater {
                            model: root.model.childCount > 0 ? ["files", "related"] : ["files"]
                            // qmllint disable unqualified
                            delegate: PlainTabButton {
                                id: tab
                                required property string modelData
                                readonly property bool current: page_.detailTab === modelData
                                readonly property string title: (modelData === "files" ? qsTr("关联文件") : qsTr("关联详情"))
                                    + " " + (modelData === "files" ? root.model.fileCount : root.model.childCount)
                                Accessible.role: Accessible.PageTab
                                Accessible.name: tab.title
                                Accessible.checked: tab.current
                                onClicked: page_.detailTab = modelData
                                contentItem: Text {
                                    text: tab.title
                                    color: tab.current ? Colors.accentText : Colors.textSecondaryReadable
                                    font.weight: tab.current ? Font.DemiBold : Font.Normal
                                    FontScaled.size: 14
                                }
                                background: Rectangle {
                                    color: "transparent"
                                    border.width: tab.visualFocus ? 2 : 0
                                    border.color: Colors.accentMuted
                                    Rectangle { visible: tab.current; anchors.bottom: parent.bottom; width: parent.width; height: 2; color: Colors.accent }
                                }
                            }
                            // qmllint enable unqualified
                        }
                        Item { Layout.fillWidth: true }
                        Row {
                            visible: page_.detailTab === "files"
                            spacing: 2
                            IconButton_ { objectName: "listenDetailModeList"; asset: "client_list_mode"; tip: qsTr("列表"); current: page_.fileViewMode === "list"; onClicked: page_.fileViewMode = "list" }
                            IconButton_ { objectName: "listenDetailModeGrid"; asset: "client_thumbnail_mode"; tip: qsTr("宫格"); current: page_.fileViewMode === "grid"; onClicked: page_.fileViewMode = "grid" }
                            IconButton_ { objectName: "listenDetailModeNumber"; asset: "client_sequence_number"; tip: qsTr("序号"); current: page_.fileViewMode === "number"; onClicked: page_.fileViewMode = "number" }
                        }
                        AbstractButton {
                            id: sortButton
                            objectName: "listenDetailSort"
                            visible: page_.detailTab === "files"
                            Accessible.role: Accessible.ButtonMenu
                            Accessible.name: page_.sortLabel
                            onClicked: sortMenu.popup(sortButton, 0, sortButton.height)
                            contentItem: Row {
                                spacing: 4
                                ClientIcon { anchors.verticalCenter: parent.verticalCenter; asset: "client_sort"; size: 14; color: Colors.textSecondary }
                                Text { anchors.verticalCenter: parent.verticalCenter; text: page_.sortLabel; color: Colors.textPrimary; FontScaled.size: 12 }
                            }
                            background: Rectangle { color: "transparent"; radius: 4; border.width: sortButton.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
                            Menu {
                                id: sortMenu
                                objectName: "listenDetailSortMenu"
                                Repeater {
                                    model: page_.sortOptions
                                    // qmllint disable unqualified
                                    delegate: MenuItem {
                                        required property var modelData
                                        required property int index
                                        text: modelData.name
                                        checkable: true
                                        checked: modelData.checked
                                        onTriggered: page_.chooseSort(index)
                                    }
                                    // qmllint enable unqualified
                                }
                            }
                        }
                    }
                    // pager
                    MediaFilePager {
                        objectName: "listenDetailPager"
                        Layout.fillWidth: true
                        visible: page_.detailTab === "files" && labels.length > 0
                        labels: page_.detailTab === "files" ? page_.pageChips : []
                        current: page_.shownPage
                        onChosen: (chosenPage) => page_.filePage = chosenPage
                    }
                    // files: empty, list, grid or numbers
                    Text {
                        visible: page_.detailTab === "files" && root.model.fileCount === 0
                        text: root.model.isLoading ? qsTr("加载中…") : qsTr("暂无关联文件")
                        color: Colors.textSecondaryReadable
                        FontScaled.size: 13
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Rectangle {
                        objectName: "listenDetailFileList"
                        Layout.fillWidth: true
                        visible: page_.detailTab === "files" && page_.fileViewMode === "list" && root.model.fileCount > 0
                        implicitHeight: listColumn.implicitHeight
                        radius: 8
                        color: Colors.cardBackground
                        Column {
                            id: listColumn
                            width: parent.width
                            Repeater {
                                model: parent.parent.visible ? page_.pageRows : []
                                // qmllint disable unqualified
                                delegate: AbstractButton {
                                    id: fileRow
                                    required property var modelData
                                    width: listColumn.width
                                    implicitHeight: 60
                                    hoverEnabled: true
                                    Accessible.role: Accessible.Button
                                    Accessible.name: modelData.name
                                    onClicked: root.model.playAt(modelData.index)
                                    TapHandler { acceptedButtons: Qt.RightButton; onTapped: { fileMenu.row = fileRow.modelData; fileMenu.popup() } }
                                    background: Rectangle {
                                        color: fileRow.hovered ? Colors.hoverFill : "transparent"
                                        border.width: fileRow.visualFocus ? 2 : 0
                                        border.color: Colors.accentMuted
                                        Rectangle { visible: !fileRow.modelData.isLast; anchors.bottom: parent.bottom; x: 10; width: parent.width - 20; height: 1; color: Colors.border }
                                    }
                                    contentItem: RowLayout {
                                        spacing: 10
                                        Text {
                                            Layout.preferredWidth: 26
                                            Layout.leftMargin: 10
                                            text: fileRow.modelData.position
                                            color: Colors.textTertiaryReadable
                                            FontScaled.size: 12
                                        }
                                        MediaSquareCover { library: "listen"; size: 44; coverUrl: fileRow.modelData.coverUrl }
                                        ColumnLayout {
                                            Layout.fillWidth: true
                                            spacing: 2
                                            Text { Layout.fillWidth: true; text: fileRow.modelData.name; textFormat: Text.PlainText; elide: Text.ElideRight; color: Colors.textPrimary; FontScaled.size: 13 }
                                            Row {
                                                spacing: 8
                                                Text { visible: text.length > 0; text: fileRow.modelData.durationText; color: Colors.textSecondaryReadable; FontScaled.size: 11 }
                                                Text { text: fileRow.modelData.sizeText; color: Colors.textTertiaryReadable; FontScaled.size: 11 }
                                            }
                                        }
                                        IconButton_ { asset: "client_play"; tip: qsTr("播放"); spokenName: tip + " " + fileRow.modelData.name; iconSize: 18; onClicked: root.model.playAt(fileRow.modelData.index) }
                                        IconButton_ { asset: "client_download"; tip: qsTr("下载"); spokenName: tip + " " + fileRow.modelData.name; enabled: fileRow.modelData.canDownload; onClicked: root.model.downloadAt(fileRow.modelData.index) }
                                        IconButton_ {
                                            Layout.rightMargin: 12
                                            asset: "client_delete"; tip: qsTr("删除"); spokenName: tip + " " + fileRow.modelData.name; tint: Colors.red
                                            onClicked: page_.confirmRemoveFile(fileRow.modelData.index)
                                        }
                                    }
                                }
                                // qmllint enable unqualified
                            }
                        }
                    }
                    GridLayout {
                        id: fileGrid
                        objectName: "listenDetailFileGrid"
                        Layout.fillWidth: true
                        visible: page_.detailTab === "files" && page_.fileViewMode === "grid" && root.model.fileCount > 0
                        columns: page_.gridColumns
                        columnSpacing: 16
                        rowSpacing: 18
                        onWidthChanged: if (visible) page_.gridWidth = width
                        onVisibleChanged: if (visible) page_.gridWidth = width
                        Repeater {
                            model: fileGrid.visible ? page_.pageRows : []
                            // qmllint disable unqualified
                            delegate: AbstractButton {
                                id: cell
                                required property var modelData
                                Layout.alignment: Qt.AlignTop
                                Layout.preferredWidth: page_.gridCellWidth
                                hoverEnabled: true
                                Accessible.role: Accessible.Button
                                Accessible.name: modelData.name
                                onClicked: root.model.playAt(modelData.index)
                                TapHandler { acceptedButtons: Qt.RightButton; onTapped: { fileMenu.row = cell.modelData; fileMenu.popup() } }
                                background: Rectangle { color: "transparent"; radius: 8; border.width: cell.visualFocus ? 2 : 0; border.color: Colors.accent }
                                contentItem: Column {
                                    spacing: 6
                                    MediaCardCover {
                                        library: "listen"
                                        fixedWidth: page_.gridCellWidth
                                        coverUrl: cell.modelData.coverUrl
                                        durationText: cell.modelData.durationText
                                        hovering: cell.hovered
                                    }
                                    Text { width: page_.gridCellWidth; text: cell.modelData.name; textFormat: Text.PlainText; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight; color: Colors.textPrimary; font.weight: Font.Medium; FontScaled.size: 13 }
                                    Text { width: page_.gridCellWidth; text: cell.modelData.sizeText; elide: Text.ElideRight; color: Colors.textSecondaryReadable; FontScaled.size: 11 }
                                }
                            }
                            // qmllint enable unqualified
                        }
                    }
                    Flow {
                        objectName: "listenDetailFileNumbers"
                        Layout.fillWidth: true
                        visible: page_.detailTab === "files" && page_.fileViewMode === "number" && root.model.fileCount > 0
                        spacing: 8
                        Repeater {
                            model: parent.visible ? page_.pageRows : []
                            // qmllint disable unqualified
                            delegate: AbstractButton {
                                id: pill
                                required property var modelData
                                implicitWidth: 46
                                implicitHeight: 32
                                hoverEnabled: true
                                Accessible.role: Accessible.Button
                                Accessible.name: modelData.pill + " " + modelData.name
                                onClicked: root.model.playAt(modelData.index)
                                TapHandler { acceptedButtons: Qt.RightButton; onTapped: { fileMenu.row = pill.modelData; fileMenu.popup() } }
                                background: Rectangle {
                                    radius: 6
                                    color: pill.hovered ? Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.12) : Qt.rgba(0.5, 0.5, 0.5, 0.12)
                                    border.width: pill.visualFocus ? 2 : 0
                                    border.color: Colors.accent
                                }
                                contentItem: Text {
                                    text: pill.modelData.pill
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    color: pill.hovered ? Colors.accentText : Colors.textPrimary
                                    FontScaled.size: 13
                                }
                                AppHelp { text: pill.modelData.name }
                            }
                            // qmllint enable unqualified
                        }
                    }
                    // related entries
                    Flow {
                        objectName: "listenDetailChildren"
                        Layout.fillWidth: true
                        visible: page_.detailTab === "related"
                        spacing: 16
                        Repeater {
                            model: page_.detailTab === "related" ? root.model.childRows : []
                            // qmllint disable unqualified
                            delegate: Column {
                                id: child
                                required property var modelData
                                required property int index
                                width: 96
                                spacing: 6
                                AbstractButton {
                                    id: childCover
                                    implicitWidth: 96
                                    implicitHeight: 128
                                    hoverEnabled: true
                                    Accessible.role: Accessible.Button
                                    Accessible.name: child.modelData.title
                                    onClicked: root.openChild(child.index)
                                    background: Rectangle { color: "transparent"; radius: 8; border.width: childCover.visualFocus ? 2 : 0; border.color: Colors.accent }
                                    contentItem: MediaCardCover {
                                        library: "listen"
                                        fixedWidth: 96
                                        coverUrl: child.modelData.coverUrl
                                        durationText: child.modelData.durationText
                                        hovering: childCover.hovered
                                    }
                                    AppHelp { text: child.modelData.title }
                                }
                                Text { objectName: "listenDetailChildTitle"; width: 96; text: child.modelData.title; textFormat: Text.PlainText; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight; color: Colors.textPrimary; FontScaled.size: 12 }
                                AbstractButton {
                                    Accessible.role: Accessible.Button
                                    Accessible.name: qsTr("移除关联") + " " + child.modelData.title
                                    onClicked: root.model.removeChildAt(child.index)
                                    contentItem: Text { text: qsTr("移除关联"); color: Colors.dangerText; FontScaled.size: 11 }
                                }
                            }
                            // qmllint enable unqualified
                        }
                    }
                }
            }
        }

        // ---- action bar
        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Colors.border; visible: root.model.hasDetail }
        RowLayout {
            objectName: "listenDetailActionBar"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            visible: root.model.hasDetail
            spacing: 12
            BarButton { title: qsTr("添加文件"); symbol: "plus"; onClicked: page_.addFiles() }
            BarButton { title: qsTr("关联详情"); symbol: "link"; onClicked: page_.relateDetails() }
            BarButton { title: qsTr("编辑详情"); symbol: "pencil"; onClicked: page_.editDetail() }
            BarButton {
                objectName: "listenDetailCollect"
                title: root.model.isCollection ? qsTr("取消听单") : qsTr("设为听单")
                symbol: root.model.isCollection ? "star.fill" : "star"
                onClicked: page_.toggleCollection()
            }
            BarButton { title: qsTr("分享"); symbol: "square.and.arrow.up"; onClicked: page_.share() }
            Item { Layout.fillWidth: true }
            BarButton { objectName: "listenDetailDelete"; title: qsTr("删除"); symbol: "trash"; tint: Colors.red; onClicked: page_.confirmDeleteEntry() }
        }
    }
}
