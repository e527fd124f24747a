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
            SubtitleTile {
                id: offTile
                objectName: "subtitleOffTile"
                width: parent.tileWidth
                height: parent.tileHeight
                asset: "client_video_subtitle_off"; title: qsTr("不使用字幕"); caption: qsTr("关闭画面上的字幕")
                onClicked: panel.selectNone()
            }
            SubtitleTile {
                id: addTile
                objectName: "subtitleAddTile"
                width: parent.tileWidth
                height: parent.tileHeight
                asset: "client_add_circle"; title: qsTr("添加字幕"); caption: qsTr("网盘或本地")
                onClicked: panel.showPage("addSource")
            }
            SubtitleTile {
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
            SubtitleBackButton { objectName: "subtitleAddBack"; onClicked: panel.showPage("selection"); anchors.verticalCenter: parent.verticalCenter }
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
    SubtitleSyncContent { panel: root.panel }

    // ---- Style and encoding
    SubtitleStyleContent { model: root.model; panel: root.panel }
}

