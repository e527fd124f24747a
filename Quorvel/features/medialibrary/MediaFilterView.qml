import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A browse page of a media library: the filter bars of its kind (type and sub type; region,
// role, gender and the people index; content and year) over the matching entries as a grid of
// cards, which scroll together. Its page state (gender, letter, how many people chips) is
// MediaFilterPageState's; the library names its first bar and its empty text.
Item {
    id: root

    // "listen" or "watch": the covers and the names of the parts.
    required property string library
    required property MediaFilterModel filter
    required property MediaItemRows rows
    // The title of the type bar of the type page, and the text of no match.
    required property string styleTitle
    required property string emptyText
    property bool showCover: true
    readonly property MediaFilterPageState page: page_

    signal openDetail(int index)

    readonly property real cardWidth: MediaLayout.cardWidth(root.width)
    readonly property real placeholderHeight: root.height * 0.55

    MediaFilterPageState {
        id: page_
        model: root.filter
    }
    Component.onCompleted: root.filter.startOnce()

    GridView {
        id: grid
        objectName: root.library + "FilterGrid"
        anchors.fill: parent
        clip: true
        leftMargin: 20
        rightMargin: 20
        cellWidth: root.cardWidth + 16
        cellHeight: root.cardWidth * 4 / 3 + 4 + AppFontScale.scaledSize(13, AppFontScale.level) * 2.9
                    + AppFontScale.scaledSize(12, AppFontScale.level) * 1.5 + 2 + 18
        model: root.rows
        reuseItems: true
        ScrollBar.vertical: ScrollBar {}
        // The bars above the cards grow upwards when their lists arrive after the first cards
        // (the people come last): a page still at its top stays at its top, bars in view.
        property bool pinnedTop: true
        onContentYChanged: grid.pinnedTop = grid.contentY <= grid.originY + 0.5
        onOriginYChanged: if (grid.pinnedTop) grid.contentY = grid.originY
        // The grid's margins hold the cards; the bars and the divider span its whole width.
        header: Item {
            width: grid.width - 40 // qmllint disable unqualified
            height: bars.implicitHeight
            Column {
                id: bars
                x: -20
                width: grid.width // qmllint disable unqualified

                Column {
                    width: parent.width
                    spacing: 2

                    // ---- by style
                    ListenFilterBar {
                        // qmllint disable unqualified
                        visible: root.filter.kind === "style"
                        title: root.styleTitle
                        ListenChip { title: "全部"; selected: root.filter.selectedStyle === undefined || root.filter.selectedStyle === null; onClicked: root.filter.chooseStyle(null) }
                        Repeater {
                            model: root.filter.kind === "style" ? root.filter.topLevelTypeChips : []
                            ListenChip {
                                required property var modelData
                                objectName: root.library + "StyleChip_" + modelData.title
                                title: modelData.title
                                selected: root.filter.selectedStyle === modelData.id
                                onClicked: root.filter.chooseStyle(modelData.id)
                            }
                        // qmllint enable unqualified
                        }
                    }
                    ListenFilterBar {
                        // qmllint disable unqualified
                        visible: root.filter.kind === "style"
                        title: "分类"
                        ListenChip { title: "全部"; selected: root.filter.selectedSubType === undefined || root.filter.selectedSubType === null; onClicked: root.filter.chooseSubType(null) }
                        Repeater {
                            model: root.filter.kind === "style" ? root.filter.subTypeChips : []
                            ListenChip {
                                required property var modelData
                                title: modelData.title
                                selected: root.filter.selectedSubType === modelData.id
                                onClicked: root.filter.chooseSubType(modelData.id)
                            }
                        // qmllint enable unqualified
                        }
                    }

                    // ---- by person
                    ListenFilterBar {
                        // qmllint disable unqualified
                        visible: root.filter.kind === "artist"
                        title: "地区"
                        ListenChip { title: "全部"; selected: root.filter.selectedCountry === undefined || root.filter.selectedCountry === null; onClicked: root.filter.chooseCountry(null) }
                        Repeater {
                            model: root.filter.kind === "artist" ? root.filter.regions : []
                            ListenChip {
                                required property string modelData
                                objectName: root.library + "RegionChip_" + modelData
                                title: modelData
                                selected: root.filter.selectedCountry === modelData
                                onClicked: root.filter.chooseCountry(modelData)
                            }
                        // qmllint enable unqualified
                        }
                    }
                    ListenFilterBar {
                        // qmllint disable unqualified
                        visible: root.filter.kind === "artist" && root.filter.categoryChips.length > 0
                        title: "角色"
                        ListenChip { title: "全部"; selected: root.filter.selectedCategoryId === undefined || root.filter.selectedCategoryId === null; onClicked: root.filter.chooseCategory(null) }
                        Repeater {
                            model: root.filter.kind === "artist" ? root.filter.categoryChips : []
                            ListenChip {
                                required property var modelData
                                title: modelData.title
                                selected: root.filter.selectedCategoryId === modelData.id
                                onClicked: root.filter.chooseCategory(modelData.id)
                            }
                        // qmllint enable unqualified
                        }
                    }
                    ListenFilterBar {
                        // qmllint disable unqualified
                        visible: root.filter.kind === "artist"
                        title: "类型"
                        ListenChip { title: "全部"; selected: root.page.selectedGender === undefined || root.page.selectedGender === null; onClicked: root.page.chooseGender(null) }
                        Repeater {
                            model: root.page.genders
                            ListenChip {
                                required property string modelData
                                title: modelData
                                selected: root.page.selectedGender === modelData
                                onClicked: root.page.chooseGender(modelData)
                            }
                        // qmllint enable unqualified
                        }
                    }
                    Column {
                        // qmllint disable unqualified
                        objectName: root.library + "PeopleSection"
                        visible: root.filter.kind === "artist"
                        // qmllint enable unqualified
                        x: 20
                        width: parent.width - 40
                        topPadding: 10
                        bottomPadding: 4
                        spacing: 10
                        Text { text: qsTr("相关人"); color: Colors.textPrimary; font.weight: Font.Medium; FontScaled.size: 13; Accessible.role: Accessible.Heading; Accessible.name: text }
                        FlowRow {
                            width: parent.width
                            spacing: 8
                            rowSpacing: 8
                            ListenLetterButton {
                                title: qsTr("全部")
                                minimumWidth: 30
                                // qmllint disable unqualified
                                selected: root.page.selectedLetter === undefined || root.page.selectedLetter === null
                                selectedColor: Colors.listenAllLetter
                                onClicked: root.page.toggleLetter("", true)
                                // qmllint enable unqualified
                            }
                            Text { text: "|"; color: Colors.borderStrong; FontScaled.size: 12 }
                            Repeater {
                                // qmllint disable unqualified
                                model: root.page.letters
                                ListenLetterButton {
                                    required property string modelData
                                    objectName: root.library + "Letter_" + modelData
                                    title: modelData
                                    minimumWidth: 16
                                    selected: root.page.selectedLetter === modelData
                                    selectedColor: Colors.accent
                                    onClicked: root.page.toggleLetter(modelData, false)
                                }
                                // qmllint enable unqualified
                            }
                        }
                        FlowRow {
                            objectName: root.library + "PeopleChips" // qmllint disable unqualified
                            width: parent.width
                            spacing: 10
                            rowSpacing: 10
                            ListenChip {
                                title: "全部"
                                // qmllint disable unqualified
                                selected: root.filter.selectedName === undefined || root.filter.selectedName === null
                                onClicked: root.filter.chooseName(null)
                                // qmllint enable unqualified
                            }
                            Repeater {
                                // qmllint disable unqualified
                                model: root.filter.kind === "artist" ? root.page.personChips : []
                                ListenChip {
                                    required property var modelData
                                    objectName: root.library + "PersonChip_" + modelData.name
                                    title: modelData.name
                                    detail: modelData.role
                                    translates: false
                                    selected: root.filter.selectedName === modelData.name
                                    onClicked: root.filter.chooseName(modelData.name)
                                }
                                // qmllint enable unqualified
                            }
                            ListenChip {
                                // qmllint disable unqualified
                                objectName: root.library + "MorePeople"
                                visible: root.page.showsMorePeople
                                title: "更多"
                                onClicked: root.page.showMorePeople()
                                // qmllint enable unqualified
                            }
                        }
                    }

                    // ---- by date
                    ListenFilterBar {
                        // qmllint disable unqualified
                        visible: root.filter.kind === "date"
                        title: "内容"
                        ListenChip { title: "全部"; selected: root.filter.selectedCollection === undefined || root.filter.selectedCollection === null; onClicked: root.filter.chooseCollection(null) }
                        ListenChip { title: "属性"; selected: root.filter.selectedCollection === 0; onClicked: root.filter.chooseCollection(0) }
                        ListenChip { title: "合集"; selected: root.filter.selectedCollection === 1; onClicked: root.filter.chooseCollection(1) }
                        // qmllint enable unqualified
                    }
                    ListenFilterBar {
                        visible: root.filter.kind === "date" // qmllint disable unqualified
                        title: "日期"
                        Repeater {
                            // qmllint disable unqualified
                            model: root.filter.kind === "date" ? root.page.dateOptions : []
                            ListenChip {
                                required property string modelData
                                objectName: root.library + "DateChip_" + modelData
                                // Read again when the page announces a change (a new language).
                                title: root.page.dateOptions.length >= 0 ? root.page.dateOptionText(modelData) : ""
                                translates: false
                                selected: root.page.dateOptions.length > 0 && root.page.isYearChosen(modelData)
                                onClicked: root.page.chooseYear(modelData)
                            }
                            // qmllint enable unqualified
                        }
                    }
                }
                Rectangle { width: parent.width; height: 1; color: Colors.divider }

                // The results' count and states above the cards.
                Item {
                    width: parent.width
                    height: root.rows.count > 0 ? countText.implicitHeight + 10 + 20 : Math.max(root.placeholderHeight, 120) // qmllint disable unqualified
                    Text {
                        id: countText
                        objectName: root.library + "FilterCount" // qmllint disable unqualified
                        x: 20
                        y: 10
                        // qmllint disable unqualified
                        visible: root.rows.count > 0
                        text: root.filter.countText
                        // qmllint enable unqualified
                        color: Colors.textSecondaryReadable
                        FontScaled.size: 12
                    }
                    ListenErrorState {
                        // qmllint disable unqualified
                        objectName: root.library + "FilterError"
                        anchors.fill: parent
                        visible: root.filter.hasError && root.rows.count === 0
                        message: root.filter.errorMessage
                        // qmllint enable unqualified
                    }
                    BusyIndicator {
                        anchors.centerIn: parent
                        visible: !root.filter.hasError && root.filter.isLoading && root.rows.count === 0 // qmllint disable unqualified
                        running: visible
                    }
                    Text {
                        // qmllint disable unqualified
                        objectName: root.library + "FilterEmpty"
                        anchors.centerIn: parent
                        visible: !root.filter.hasError && !root.filter.isLoading && root.rows.count === 0
                        text: qsTr(root.emptyText)
                        // qmllint enable unqualified
                        color: Colors.textSecondaryReadable
                        FontScaled.size: 13
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
        }
        footer: Item {
            // qmllint disable unqualified
            width: grid.width - 40
            height: root.filter.loadingMore ? 44 : 20
            BusyIndicator { anchors.centerIn: parent; visible: root.filter.loadingMore; running: visible; width: 20; height: 20 }
        }
        delegate: MediaGridCard {
            id: cell
            library: root.library
            required property int index
            required property string title
            required property string artistHint
            required property string durationText
            required property url coverUrl
            objectName: root.library + "FilterCell_" + cell.index
            cardWidth: root.cardWidth
            coverSource: root.showCover ? cell.coverUrl : ""
            duration: cell.durationText
            heading: cell.title
            caption: cell.artistHint
            onClicked: root.openDetail(cell.index)
            Component.onCompleted: root.filter.loadMoreIfNeeded(cell.index)
            GridView.onPooled: cell.visible = false
            GridView.onReused: { cell.visible = true; root.filter.loadMoreIfNeeded(cell.index) }
        }
            // qmllint enable unqualified
    }
}
