import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `SubtitlePanel`: the subtitle side panel, 360 points wide: the track selection page (tiles,
// the two lists, the style row), the page adding a file of the drive or the computer, the sync
// page and the style page. Picking or adding a subtitle closes the panel; moving between pages
// only changes the page.
Item {
    id: root

    required property VideoPlayerModel model
    readonly property alias panel: panel
    readonly property SubtitleDisplaySettings settings: panel.settings

    implicitWidth: 360
    implicitHeight: 640
    width: 360

    SubtitlePanelState {
        id: panel
        model: root.model
        host: root
    }

    // qmllint disable deferred-property-id
    component Tile: AbstractButton {
        id: tile
        required property string asset
        required property string title
        property string caption: ""
        property real tileHeight: 76
        // A title or caption too long for the tile (English, a larger text size) wraps onto a
        // second line and makes the tile taller; the tiles of a row share the tallest.
        implicitHeight: Math.max(tileHeight, tileColumn.implicitHeight + 12)
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: tile.title
        background: Rectangle { radius: 12; color: Qt.rgba(1, 1, 1, 0.075); border.width: tile.visualFocus ? 1 : 0; border.color: Colors.white }
        contentItem: Item {
          Column {
            id: tileColumn
            anchors.centerIn: parent
            width: parent.width
            spacing: 5
            ClientIcon {
                visible: tile.asset !== ""
                anchors.horizontalCenter: parent.horizontalCenter
                asset: tile.asset !== "" ? tile.asset : "client_close"
                size: 17
                color: Qt.rgba(1, 1, 1, 0.85)
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, tile.width - 8)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                text: tile.title
                color: Colors.white
                font.weight: Font.Medium
                FontScaled.size: tile.asset !== "" ? 11 : 13
            }
            Text {
                visible: tile.caption !== ""
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, tile.width - 8)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                text: tile.caption
                color: Qt.rgba(1, 1, 1, 0.55)
                FontScaled.size: tile.asset !== "" ? 9 : 10
            }
          }
        }
    }
    // qmllint enable deferred-property-id
    component BackButton: AbstractButton {
        id: back
        implicitWidth: 24; implicitHeight: 24
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("返回")
        background: Rectangle { color: "transparent"; radius: 4; border.width: back.visualFocus ? 1 : 0; border.color: Colors.white }
        contentItem: Item {
            SystemSymbol { anchors.centerIn: parent; name: "chevron.left"; size: AppFontScale.scaledSize(15, AppFontScale.level); color: Qt.rgba(1, 1, 1, 0.85) }
        }
    }
    component Chip: AbstractButton {
        id: chipButton
        required property string title
        required property bool selected
        focusPolicy: Qt.StrongFocus
        leftPadding: 9; rightPadding: 9; topPadding: 6; bottomPadding: 6
        Accessible.role: Accessible.Button
        Accessible.name: chipButton.title
        background: Rectangle { radius: 7; color: chipButton.selected ? Colors.accentFill : Qt.rgba(1, 1, 1, 0.08); border.width: chipButton.visualFocus ? 1 : 0; border.color: Colors.white }
        contentItem: Text {
            text: chipButton.title
            color: Qt.rgba(1, 1, 1, chipButton.selected ? 1 : 0.8)
            font.weight: chipButton.selected ? Font.Medium : Font.Normal
            FontScaled.size: 12
        }
    }

    component StepButton: AbstractButton {
        id: step
        required property string title
        required property bool earlier
        width: 112
        topPadding: 14; bottomPadding: 14
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: step.title
        autoRepeat: true
        autoRepeatDelay: 400
        autoRepeatInterval: 150
        background: Rectangle { radius: height / 2; color: Qt.rgba(1, 1, 1, 0.1); border.width: step.visualFocus ? 1 : 0; border.color: Colors.white }
        contentItem: Row {
            spacing: 8
            leftPadding: (step.availableWidth - implicitWidth) / 2
            SystemSymbol { visible: step.earlier; anchors.verticalCenter: parent.verticalCenter; name: "chevron.left"; size: AppFontScale.scaledSize(14, AppFontScale.level); color: Qt.rgba(1, 1, 1, 0.92) }
            Text { text: step.title; color: Qt.rgba(1, 1, 1, 0.92); FontScaled.size: 14 }
            SystemSymbol { visible: !step.earlier; anchors.verticalCenter: parent.verticalCenter; name: "chevron.right"; size: AppFontScale.scaledSize(14, AppFontScale.level); color: Qt.rgba(1, 1, 1, 0.92) }
        }
    }
    component RowLabel: Text { color: Qt.rgba(1, 1, 1, 0.55); FontScaled.size: 12; anchors.verticalCenter: parent.verticalCenter }

    // ---- Selection page
    Column {
        id: selection
        objectName: "subtitleSelectionPage"
        visible: panel.page === "selection"
        anchors.fill: parent

        Item {
            width: parent.width
            height: 16 + heading.implicitHeight + 3
            Text {
                id: heading
                objectName: "subtitleHeading"
                x: 18; y: 16
                text: qsTr("字幕")
                color: Colors.white
                font.weight: Font.DemiBold
                FontScaled.size: 18
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "subtitleCount"
                anchors.right: parent.right; anchors.rightMargin: 18
                anchors.baseline: heading.baseline
                text: panel.countText
                color: Qt.rgba(1, 1, 1, 0.55)
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Text {
            objectName: "subtitleFileLine"
            x: 18
            width: parent.width - 36
            bottomPadding: 13
            text: panel.fileLine
            elide: Text.ElideMiddle
            color: Qt.rgba(1, 1, 1, 0.55)
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Row {
            x: 12
            width: parent.width - 24
            spacing: 8
            bottomPadding: 12
            readonly property real tileWidth: (width - 2 * spacing) / 3
            readonly property real tileHeight: Math.max(offTile.implicitHeight, addTile.implicitHeight, syncTile.implicitHeight)
            Tile {
                id: offTile
                objectName: "subtitleOffTile"
                width: parent.tileWidth
                height: parent.tileHeight
                asset: "client_video_subtitle_off"; title: qsTr("不使用字幕"); caption: qsTr("关闭画面上的字幕")
                onClicked: panel.selectNone()
            }
            Tile {
                id: addTile
                objectName: "subtitleAddTile"
                width: parent.tileWidth
                height: parent.tileHeight
                asset: "client_add_circle"; title: qsTr("添加字幕"); caption: qsTr("网盘或本地")
                onClicked: panel.showPage("addSource")
            }
            Tile {
                id: syncTile
                objectName: "subtitleSyncTile"
                width: parent.tileWidth
                height: parent.tileHeight
                asset: "client_auto_time"; title: qsTr("字幕同步"); caption: root.settings ? root.settings.offsetText : ""
                onClicked: panel.showPage("sync")
            }
        }
        Row {
            x: 12
            width: parent.width - 24
            spacing: 8
            bottomPadding: 8
            Repeater {
                model: [{ external: false, text: panel.builtinFilterText }, { external: true, text: panel.externalFilterText }]
                // qmllint disable unqualified
                delegate: AbstractButton {
                    id: filterButton
                    required property var modelData
                    readonly property bool selected: panel.externalList === modelData.external
                    objectName: modelData.external ? "externalFilter" : "builtinFilter"
                    width: (parent.width - 8) / 2
                    topPadding: 10; bottomPadding: 10
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.text
                    onClicked: panel.showList(modelData.external)
                    background: Rectangle { radius: height / 2; color: filterButton.selected ? Colors.accentFill : Qt.rgba(1, 1, 1, 0.07); border.width: filterButton.visualFocus ? 1 : 0; border.color: Colors.white }
                    contentItem: Text {
                        text: filterButton.modelData.text
                        horizontalAlignment: Text.AlignHCenter
                        color: Qt.rgba(1, 1, 1, filterButton.selected ? 1 : 0.65)
                        font.weight: filterButton.selected ? Font.Medium : Font.Normal
                        FontScaled.size: 12
                    }
                }
                // qmllint enable unqualified
            }
        }
        ListView {
            id: tracks
            objectName: "subtitleTrackList"
            width: parent.width
            height: parent.height - y - 8 - styleRow.height - 1
            clip: true
            spacing: 2
            leftMargin: 12; rightMargin: 12
            model: panel.rows
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            header: Text {
                objectName: "subtitleEmpty"
                // Sized by the list it stands for, not by its own visibility: that follows the
                // page's and the panel's as the window lays them out and shows them.
                // qmllint disable unqualified
                visible: panel.rows.length === 0
                width: tracks.width - 24
                height: panel.rows.length === 0 ? implicitHeight : 0
                // qmllint enable unqualified
                topPadding: 24; bottomPadding: 24
                horizontalAlignment: Text.AlignHCenter
                text: panel.emptyText // qmllint disable unqualified
                color: Qt.rgba(1, 1, 1, 0.5)
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            // qmllint disable deferred-property-id unqualified
            delegate: Rectangle {
                id: trackRow
                required property var modelData
                required property int index
                objectName: "subtitleRow" + index
                width: tracks.width - 24
                height: selectButton.implicitHeight
                radius: 10
                color: modelData.current ? Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.18) : "transparent"
                AbstractButton {
                    id: selectButton
                    objectName: "subtitleSelect" + trackRow.index
                    width: parent.width - (downloadButton.visible ? downloadButton.width + 10 : 0)
                    focusPolicy: Qt.StrongFocus
                    leftPadding: 10; rightPadding: 10; topPadding: 9; bottomPadding: 9
                    Accessible.role: Accessible.Button
                    Accessible.name: trackRow.modelData.title
                    onClicked: panel.selectTrack(trackRow.modelData.index)
                    background: Rectangle { color: "transparent"; radius: 10; border.width: selectButton.visualFocus ? 1 : 0; border.color: Colors.white }
                    contentItem: Row {
                        spacing: 10
                        Item {
                            width: 23; height: 16
                            anchors.verticalCenter: parent.verticalCenter
                            ClientIcon {
                                anchors.centerIn: parent
                                asset: trackRow.modelData.builtin ? "client_video_subtitle" : "client_file"
                                size: 16
                                color: trackRow.modelData.current ? Colors.accent : Qt.rgba(1, 1, 1, 0.55)
                            }
                        }
                        Column {
                            width: selectButton.availableWidth - 33 - (currentMark.visible ? currentMark.width + 10 : 0)
                            spacing: 3
                            Text {
                                objectName: "subtitleRowTitle"
                                width: parent.width
                                text: trackRow.modelData.title
                                maximumLineCount: 2
                                wrapMode: Text.WrapAnywhere
                                elide: Text.ElideRight
                                color: trackRow.modelData.current ? Colors.accentTextOnDark : Colors.white
                                FontScaled.size: 13
                            }
                            Text {
                                objectName: "subtitleRowDetail"
                                width: parent.width
                                text: trackRow.modelData.detail
                                elide: Text.ElideRight
                                color: Qt.rgba(1, 1, 1, 0.55)
                                FontScaled.size: 10
                            }
                        }
                        Text {
                            id: currentMark
                            objectName: "subtitleCurrentMark"
                            visible: trackRow.modelData.current
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("当前")
                            color: Colors.accentTextOnDark
                            FontScaled.size: 10
                        }
                    }
                }
                AbstractButton {
                    id: downloadButton
                    objectName: "subtitleDownload" + trackRow.index
                    visible: trackRow.modelData.downloadable
                    anchors.right: parent.right; anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24; height: 24
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("下载字幕文件")
                    onClicked: panel.downloadTrack(trackRow.modelData.index)
                    background: Rectangle { color: "transparent"; radius: 12; border.width: downloadButton.visualFocus ? 1 : 0; border.color: Colors.white }
                    contentItem: Item {
                        SystemSymbol { anchors.centerIn: parent; name: "arrow.down.circle"; size: AppFontScale.scaledSize(14, AppFontScale.level); color: Colors.accent }
                    }
                    AppHelp { text: qsTr("下载字幕文件") }
                }
            }
            // qmllint enable deferred-property-id unqualified
        }
        Item { width: 1; height: 8 }
        Rectangle { width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.12) }
        AbstractButton {
            id: styleRow
            objectName: "subtitleStyleRow"
            width: parent.width
            leftPadding: 18; rightPadding: 18; topPadding: 14; bottomPadding: 14
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("字幕样式")
            onClicked: panel.showPage("style")
            background: Rectangle { color: "transparent"; border.width: styleRow.visualFocus ? 1 : 0; border.color: Colors.white }
            contentItem: Item { // qmllint disable deferred-property-id
                implicitHeight: styleTitle.implicitHeight
                Text { id: styleTitle; text: qsTr("字幕样式"); color: Qt.rgba(1, 1, 1, 0.9); FontScaled.size: 13 }
                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Text {
                        objectName: "subtitleStyleValue"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.settings ? PlayerViewRules.styleRowValue(root.settings.position) : ""
                        color: Qt.rgba(1, 1, 1, 0.55)
                        FontScaled.size: 12
                    }
                    SystemSymbol { anchors.verticalCenter: parent.verticalCenter; name: "chevron.right"; size: AppFontScale.scaledSize(11, AppFontScale.level); color: Qt.rgba(1, 1, 1, 0.55) }
                }
            }
        }
    }

    // ---- Adding a subtitle
    Column {
        objectName: "subtitleAddPage"
        visible: panel.page === "addSource"
        anchors.fill: parent

        Row {
            x: 18
            topPadding: 16; bottomPadding: 22
            spacing: 10
            BackButton { objectName: "subtitleAddBack"; onClicked: panel.showPage("selection"); anchors.verticalCenter: parent.verticalCenter }
            Column {
                spacing: 2
                Text { text: qsTr("添加字幕"); color: Colors.white; font.weight: Font.DemiBold; FontScaled.size: 18; Accessible.role: Accessible.Heading; Accessible.name: text }
                Text { text: qsTr("选择字幕来源"); color: Qt.rgba(1, 1, 1, 0.55); FontScaled.size: 12 }
            }
        }
        Repeater {
            model: [{ key: "drive", asset: "client_storage_disk", title: qsTr("网盘字幕"), subtitle: qsTr("从网盘选择字幕文件") },
                    { key: "computer", asset: "client_device", title: qsTr("电脑本地字幕"), subtitle: qsTr("从电脑里选择字幕文件，不占网盘空间") }]
            // qmllint disable deferred-property-id unqualified
            delegate: AbstractButton {
                id: sourceRow
                required property var modelData
                objectName: "subtitleSource_" + modelData.key
                width: root.width
                leftPadding: 18; rightPadding: 18; topPadding: 16; bottomPadding: 16
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: modelData.title
                onClicked: modelData.key === "drive" ? panel.addFromDrive() : panel.addFromComputer()
                background: Rectangle { color: "transparent"; border.width: sourceRow.visualFocus ? 1 : 0; border.color: Colors.white }
                contentItem: Item {
                    implicitHeight: sourceText.implicitHeight
                    Item {
                        id: sourceIcon
                        width: 34; height: 20
                        anchors.verticalCenter: parent.verticalCenter
                        ClientIcon { anchors.centerIn: parent; asset: sourceRow.modelData.asset; size: 20; color: Qt.rgba(1, 1, 1, 0.68) }
                    }
                    Column {
                        id: sourceText
                        anchors.left: sourceIcon.right; anchors.leftMargin: 14
                        anchors.right: chevron.left; anchors.rightMargin: 8
                        spacing: 4
                        Text { text: sourceRow.modelData.title; color: Qt.rgba(1, 1, 1, 0.92); FontScaled.size: 15 }
                        Text { width: parent.width; wrapMode: Text.Wrap; text: sourceRow.modelData.subtitle; color: Qt.rgba(1, 1, 1, 0.55); FontScaled.size: 12 }
                    }
                    SystemSymbol { id: chevron; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; name: "chevron.right"; size: AppFontScale.scaledSize(13, AppFontScale.level); color: Qt.rgba(1, 1, 1, 0.65) }
                }
            }
            // qmllint enable deferred-property-id unqualified
        }
    }

    // ---- Sync
    Item {
        objectName: "subtitleSyncPage"
        visible: panel.page === "sync"
        anchors.fill: parent

        Column {
            width: parent.width
            Row {
                x: 18
                width: parent.width - 36
                topPadding: 16; bottomPadding: 22
                spacing: 8
                BackButton { objectName: "subtitleSyncBack"; onClicked: panel.showPage("selection"); anchors.verticalCenter: parent.verticalCenter }
                Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("字幕同步"); color: Colors.white; font.weight: Font.DemiBold; FontScaled.size: 18; Accessible.role: Accessible.Heading; Accessible.name: text }
                Text {
                    objectName: "subtitleSyncTrack"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, 160)
                    elide: Text.ElideRight
                    text: panel.currentTrackName
                    color: Qt.rgba(1, 1, 1, 0.65)
                    FontScaled.size: 16
                }
            }
            Row {
                x: 18
                width: parent.width - 36
                spacing: 10
                StepButton { objectName: "syncEarlier"; title: qsTr("提前"); earlier: true; onClicked: if (root.settings) root.settings.stepEarlier() }
                Text {
                    objectName: "syncOffsetText"
                    width: parent.width - 2 * 112 - 20
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignHCenter
                    text: root.settings ? root.settings.offsetText : ""
                    fontSizeMode: Text.HorizontalFit
                    minimumPointSize: 8
                    color: Colors.white
                    font.weight: Font.DemiBold
                    FontScaled.size: 20
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                StepButton { objectName: "syncLater"; title: qsTr("延后"); earlier: false; onClicked: if (root.settings) root.settings.stepLater() }
            }
            Text {
                x: 18
                width: parent.width - 36
                topPadding: 24
                wrapMode: Text.Wrap
                lineHeight: 1.3
                text: qsTr("字幕比声音晚就点“提前”，比声音早就点“延后”\n每次 0.1 秒，按住连续调整；也可用下面两个按钮按一句对齐")
                color: Qt.rgba(1, 1, 1, 0.62)
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Row {
                x: 12
                width: parent.width - 24
                topPadding: 22
                spacing: 8
                readonly property real tileWidth: (width - 2 * spacing) / 3
                readonly property real rowHeight: Math.max(syncHeard.implicitHeight, syncSeen.implicitHeight, syncReset.implicitHeight)
                Tile { id: syncHeard; objectName: "syncHeard"; width: parent.tileWidth; height: parent.rowHeight; tileHeight: 68; asset: ""; title: qsTr("听到台词"); caption: panel.heardMarked ? qsTr("已记录") : qsTr("听到这句台词时点"); onClicked: panel.markHeard() }
                Tile { id: syncSeen; objectName: "syncSeen"; width: parent.tileWidth; height: parent.rowHeight; tileHeight: 68; asset: ""; title: qsTr("看到字幕"); caption: panel.seenMarked ? qsTr("已记录") : qsTr("这句字幕出现时点"); onClicked: panel.markSeen() }
                Tile { id: syncReset; objectName: "syncReset"; width: parent.tileWidth; height: parent.rowHeight; tileHeight: 68; asset: ""; title: qsTr("恢复为未调整"); onClicked: panel.resetOffset() }
            }
        }
        AbstractButton {
            id: doneButton
            objectName: "syncDone"
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 12 }
            topPadding: 13; bottomPadding: 13
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("完成")
            onClicked: panel.finishSync()
            background: Rectangle { radius: 12; color: Colors.accentFill; border.width: doneButton.visualFocus ? 2 : 0; border.color: Colors.white }
            contentItem: Text { text: qsTr("完成"); horizontalAlignment: Text.AlignHCenter; color: Colors.white; font.weight: Font.Medium; FontScaled.size: 16 }
        }
    }

    // ---- Style and encoding
    Column {
        objectName: "subtitleStylePage"
        visible: panel.page === "style"
        anchors.fill: parent

        Item {
            width: parent.width
            height: 16 + styleHeading.implicitHeight + 10
            BackButton { id: styleBack; objectName: "subtitleStyleBack"; onClicked: panel.showPage("selection"); x: 18; anchors.verticalCenter: styleHeading.verticalCenter }
            Text { id: styleHeading; x: styleBack.x + styleBack.width + 8; y: 16; text: qsTr("字幕样式"); color: Colors.white; font.weight: Font.DemiBold; FontScaled.size: 18; Accessible.role: Accessible.Heading; Accessible.name: text }
            AbstractButton {
                id: resetButton
                objectName: "subtitleStyleReset"
                visible: root.settings && !root.settings.atDefaults
                anchors.right: parent.right; anchors.rightMargin: 18
                anchors.verticalCenter: styleHeading.verticalCenter
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("恢复默认")
                onClicked: root.settings.resetToDefaults(root.model)
                background: Rectangle { color: "transparent"; border.width: resetButton.visualFocus ? 1 : 0; border.color: Colors.white }
                contentItem: Text { text: qsTr("恢复默认"); color: Colors.accentTextOnDark; FontScaled.size: 11 }
            }
        }
        Text {
            objectName: "subtitleStyleWarning"
            visible: panel.styleWarning !== ""
            x: 18
            width: parent.width - 36
            bottomPadding: 4
            wrapMode: Text.Wrap
            text: panel.styleWarning
            color: Qt.rgba(Colors.warning.r, Colors.warning.g, Colors.warning.b, 0.9)
            FontScaled.size: 11
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Flickable {
            width: parent.width
            height: parent.height - y
            contentHeight: styleRows.implicitHeight
            clip: true
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            Column {
                id: styleRows
                x: 18
                width: root.width - 36
                topPadding: 9; bottomPadding: 16
                spacing: 18
                // The labels' column is as wide as its longest label in the language and text size.
                readonly property real labelWidth: Math.max(34, sizeLabel.implicitWidth, positionLabel.implicitWidth,
                                                            effectLabel.implicitWidth, encodingLabel.implicitWidth,
                                                            colourLabel.implicitWidth)
                Row {
                    spacing: 10
                    width: parent.width
                    RowLabel { id: sizeLabel; width: styleRows.labelWidth; text: qsTr("大小") }
                    PanelSlider {
                        id: sizeSlider
                        objectName: "subtitleSizeSlider"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - styleRows.labelWidth - 40 - 20
                        from: 16; to: 56
                        value: root.settings ? root.settings.fontSize : 22
                        Accessible.name: qsTr("大小")
                        onMoved: root.settings.setFontSize(value)
                    }
                    Text {
                        objectName: "subtitleSizeText"
                        width: 40
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignRight
                        text: root.settings ? root.settings.sizeText : ""
                        color: Qt.rgba(1, 1, 1, 0.9)
                        font.family: "monospace"
                        FontScaled.size: 12
                    }
                }
                Row {
                    spacing: 6
                    width: parent.width
                    RowLabel { id: positionLabel; width: styleRows.labelWidth; text: qsTr("位置") }
                    // Chips that do not fit beside the label (English, a larger text size) go on
                    // to a second line.
                    Flow {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - styleRows.labelWidth - parent.spacing
                        spacing: 6
                        Repeater {
                            model: [SubtitleDisplaySettings.PlaceBottom, SubtitleDisplaySettings.PlaceMiddle,
                                    SubtitleDisplaySettings.PlaceTop]
                            // qmllint disable unqualified
                            delegate: Chip {
                                required property int modelData
                                objectName: "positionChip" + modelData
                                title: qsTr(PlayerViewRules.positionLabel(modelData))
                                selected: root.settings !== null && root.settings.position === modelData
                                onClicked: root.settings.position = modelData
                            }
                            // qmllint enable unqualified
                        }
                    }
                }
                Row {
                    spacing: 6
                    width: parent.width
                    RowLabel { id: effectLabel; width: styleRows.labelWidth; text: qsTr("效果") }
                    // Chips that do not fit beside the label (English, a larger text size) go on
                    // to a second line.
                    Flow {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - styleRows.labelWidth - parent.spacing
                        spacing: 6
                        Repeater {
                            model: [SubtitleDisplaySettings.EdgeNone, SubtitleDisplaySettings.EdgeOutline,
                                    SubtitleDisplaySettings.EdgeShadow, SubtitleDisplaySettings.EdgeBox]
                            // qmllint disable unqualified
                            delegate: Chip {
                                required property int modelData
                                objectName: "effectChip" + modelData
                                title: qsTr(PlayerViewRules.effectLabel(modelData))
                                selected: root.settings !== null && root.settings.effectStyle === modelData
                                onClicked: root.settings.effectStyle = modelData
                            }
                            // qmllint enable unqualified
                        }
                    }
                }
                Row {
                    spacing: 14
                    RowLabel { id: encodingLabel; width: styleRows.labelWidth; text: qsTr("编码") }
                    AbstractButton {
                        id: encodingButton
                        objectName: "subtitleEncodingMenu"
                        leftPadding: 10; rightPadding: 10; topPadding: 6; bottomPadding: 6
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.ButtonMenu
                        Accessible.name: qsTr("编码")
                        onClicked: encodingMenu.open()
                        background: Rectangle { radius: 7; color: Qt.rgba(1, 1, 1, 0.08); border.width: encodingButton.visualFocus ? 1 : 0; border.color: Colors.white }
                        contentItem: Row {
                            spacing: 6
                            Text { objectName: "subtitleEncodingName"; text: root.settings ? qsTr(root.settings.encodingName) : ""; color: Qt.rgba(1, 1, 1, 0.95); FontScaled.size: 12 }
                            SystemSymbol { anchors.verticalCenter: parent.verticalCenter; name: "chevron.up.chevron.down"; size: AppFontScale.scaledSize(10, AppFontScale.level); color: Qt.rgba(1, 1, 1, 0.95) }
                        }
                        Menu {
                            id: encodingMenu
                            objectName: "subtitleEncodingPopup"
                            y: encodingButton.height
                            Instantiator {
                                model: PlayerViewRules.encodingEntries()
                                onObjectAdded: (index, object) => encodingMenu.insertItem(index, object)
                                onObjectRemoved: (index, object) => encodingMenu.removeItem(object)
                                // qmllint disable unqualified
                                delegate: MenuItem {
                                    required property var modelData
                                    text: qsTr(modelData.label)
                                    enabled: !modelData.heading
                                    checkable: !modelData.heading
                                    checked: root.settings !== null && root.settings.encoding === modelData.value
                                    onTriggered: root.settings.chooseEncoding(modelData.value, root.model)
                                }
                                // qmllint enable unqualified
                            }
                        }
                    }
                }
                Row {
                    spacing: 14
                    width: parent.width
                    RowLabel { id: colourLabel; width: styleRows.labelWidth; text: qsTr("颜色") }
                    // Swatches that do not fit beside a wider label go on to a second line.
                    Flow {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - styleRows.labelWidth - parent.spacing
                        spacing: 14
                        Repeater {
                            model: PlayerViewRules.swatches()
                            // qmllint disable unqualified
                            delegate: AbstractButton {
                                id: swatch
                                required property int modelData
                                required property int index
                                readonly property bool selected: root.settings !== null && root.settings.colorHex === modelData
                                objectName: "swatch" + index
                                width: 24; height: 24
                                focusPolicy: Qt.StrongFocus
                                Accessible.role: Accessible.Button
                                Accessible.name: qsTr("颜色") + " " + (index + 1)
                                onClicked: root.settings.colorHex = modelData
                                background: Rectangle {
                                    radius: 12
                                    color: PlayerViewRules.swatchColor(swatch.modelData)
                                    border.width: swatch.selected ? 2.5 : 1
                                    border.color: swatch.selected ? Colors.accent : Qt.rgba(1, 1, 1, 0.2)
                                }
                            }
                            // qmllint enable unqualified
                        }
                    }
                }
            }
        }
    }
}

