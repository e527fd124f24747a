import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// Delegates read this file's ids, which the linter does not follow.
// qmllint disable unqualified

// `ListenFilterView`: a browse page of the audio library: the filter bars of its kind (style and
// sub type; region, role, gender and the people index; content and year) over the matching
// entries as a grid of cards, which scroll together. Its page state (gender, letter, how many
// people chips) is ListenFilterPageState's.
Item {
    id: root

    required property ListenFilterViewModel model
    property bool showCover: true
    readonly property ListenFilterPageState page: page_

    signal openDetail(int index)

    readonly property real cardWidth: MediaLayout.cardWidth(root.width)
    readonly property real placeholderHeight: root.height * 0.55

    ListenFilterPageState {
        id: page_
        model: root.model
    }
    Component.onCompleted: root.model.startOnce()

    GridView {
        id: grid
        objectName: "listenFilterGrid"
        anchors.fill: parent
        clip: true
        leftMargin: 20
        rightMargin: 20
        cellWidth: root.cardWidth + 16
        cellHeight: root.cardWidth * 4 / 3 + 4 + AppFontScale.scaledSize(13, AppFontScale.level) * 2.9
                    + AppFontScale.scaledSize(12, AppFontScale.level) * 1.5 + 2 + 18
        model: root.model.rows
        ScrollBar.vertical: ScrollBar {}
        // The grid's margins hold the cards; the bars and the divider span its whole width.
        header: Item {
            width: grid.width - 40
            height: bars.implicitHeight
            Column {
                id: bars
                x: -20
                width: grid.width

                Column {
                    width: parent.width
                    spacing: 2

                    // ---- by style
                    ListenFilterBar {
                        visible: root.model.kind === "style"
                        title: "风格"
                        ListenChip { title: "全部"; selected: root.model.selectedStyle === undefined || root.model.selectedStyle === null; onClicked: root.model.chooseStyle(null) }
                        Repeater {
                            model: root.model.kind === "style" ? root.model.topLevelTypeChips : []
                            ListenChip {
                                required property var modelData
                                objectName: "listenStyleChip_" + modelData.title
                                title: modelData.title
                                selected: root.model.selectedStyle === modelData.id
                                onClicked: root.model.chooseStyle(modelData.id)
                            }
                        }
                    }
                    ListenFilterBar {
                        visible: root.model.kind === "style"
                        title: "分类"
                        ListenChip { title: "全部"; selected: root.model.selectedSubType === undefined || root.model.selectedSubType === null; onClicked: root.model.chooseSubType(null) }
                        Repeater {
                            model: root.model.kind === "style" ? root.model.subTypeChips : []
                            ListenChip {
                                required property var modelData
                                title: modelData.title
                                selected: root.model.selectedSubType === modelData.id
                                onClicked: root.model.chooseSubType(modelData.id)
                            }
                        }
                    }

                    // ---- by person
                    ListenFilterBar {
                        visible: root.model.kind === "artist"
                        title: "地区"
                        ListenChip { title: "全部"; selected: root.model.selectedCountry === undefined || root.model.selectedCountry === null; onClicked: root.model.chooseCountry(null) }
                        Repeater {
                            model: root.model.kind === "artist" ? root.model.regions : []
                            ListenChip {
                                required property string modelData
                                objectName: "listenRegionChip_" + modelData
                                title: modelData
                                selected: root.model.selectedCountry === modelData
                                onClicked: root.model.chooseCountry(modelData)
                            }
                        }
                    }
                    ListenFilterBar {
                        visible: root.model.kind === "artist" && root.model.categoryChips.length > 0
                        title: "角色"
                        ListenChip { title: "全部"; selected: root.model.selectedCategoryId === undefined || root.model.selectedCategoryId === null; onClicked: root.model.chooseCategory(null) }
                        Repeater {
                            model: root.model.kind === "artist" ? root.model.categoryChips : []
                            ListenChip {
                                required property var modelData
                                title: modelData.title
                                selected: root.model.selectedCategoryId === modelData.id
                                onClicked: root.model.chooseCategory(modelData.id)
                            }
                        }
                    }
                    ListenFilterBar {
                        visible: root.model.kind === "artist"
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
                        }
                    }
                    Column {
                        objectName: "listenPeopleSection"
                        visible: root.model.kind === "artist"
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
                                selected: root.page.selectedLetter === undefined || root.page.selectedLetter === null
                                selectedColor: Colors.listenAllLetter
                                onClicked: root.page.toggleLetter("", true)
                            }
                            Text { text: "|"; color: Colors.borderStrong; FontScaled.size: 12 }
                            Repeater {
                                model: root.page.letters
                                ListenLetterButton {
                                    required property string modelData
                                    objectName: "listenLetter_" + modelData
                                    title: modelData
                                    minimumWidth: 16
                                    selected: root.page.selectedLetter === modelData
                                    selectedColor: Colors.accent
                                    onClicked: root.page.toggleLetter(modelData, false)
                                }
                            }
                        }
                        FlowRow {
                            objectName: "listenPeopleChips"
                            width: parent.width
                            spacing: 10
                            rowSpacing: 10
                            ListenChip {
                                title: "全部"
                                selected: root.model.selectedName === undefined || root.model.selectedName === null
                                onClicked: root.model.chooseName(null)
                            }
                            Repeater {
                                model: root.model.kind === "artist" ? root.page.personChips : []
                                ListenChip {
                                    required property var modelData
                                    objectName: "listenPersonChip_" + modelData.name
                                    title: modelData.name
                                    detail: modelData.role
                                    translates: false
                                    selected: root.model.selectedName === modelData.name
                                    onClicked: root.model.chooseName(modelData.name)
                                }
                            }
                            ListenChip {
                                objectName: "listenMorePeople"
                                visible: root.page.showsMorePeople
                                title: "更多"
                                onClicked: root.page.showMorePeople()
                            }
                        }
                    }

                    // ---- by date
                    ListenFilterBar {
                        visible: root.model.kind === "date"
                        title: "内容"
                        ListenChip { title: "全部"; selected: root.model.selectedCollection === undefined || root.model.selectedCollection === null; onClicked: root.model.chooseCollection(null) }
                        ListenChip { title: "属性"; selected: root.model.selectedCollection === 0; onClicked: root.model.chooseCollection(0) }
                        ListenChip { title: "合集"; selected: root.model.selectedCollection === 1; onClicked: root.model.chooseCollection(1) }
                    }
                    ListenFilterBar {
                        visible: root.model.kind === "date"
                        title: "日期"
                        Repeater {
                            model: root.model.kind === "date" ? root.page.dateOptions : []
                            ListenChip {
                                required property string modelData
                                objectName: "listenDateChip_" + modelData
                                title: modelData
                                selected: root.page.dateOptions.length > 0 && root.page.isYearChosen(modelData)
                                onClicked: root.page.chooseYear(modelData)
                            }
                        }
                    }
                }
                Rectangle { width: parent.width; height: 1; color: Colors.divider }

                // The results' count and states above the cards.
                Item {
                    width: parent.width
                    height: root.model.rows.count > 0 ? countText.implicitHeight + 10 + 20 : Math.max(root.placeholderHeight, 120)
                    Text {
                        id: countText
                        objectName: "listenFilterCount"
                        x: 20
                        y: 10
                        visible: root.model.rows.count > 0
                        text: root.model.countText
                        color: Colors.textSecondary
                        FontScaled.size: 12
                    }
                    ListenErrorState {
                        objectName: "listenFilterError"
                        anchors.fill: parent
                        visible: root.model.hasError && root.model.rows.count === 0
                        message: root.model.errorMessage
                    }
                    BusyIndicator {
                        anchors.centerIn: parent
                        visible: !root.model.hasError && root.model.isLoading && root.model.rows.count === 0
                        running: visible
                    }
                    Text {
                        objectName: "listenFilterEmpty"
                        anchors.centerIn: parent
                        visible: !root.model.hasError && !root.model.isLoading && root.model.rows.count === 0
                        text: qsTr("没有符合条件的音频")
                        color: Colors.textSecondary
                        FontScaled.size: 13
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
        }
        footer: Item {
            width: grid.width - 40
            height: root.model.loadingMore ? 44 : 20
            BusyIndicator { anchors.centerIn: parent; visible: root.model.loadingMore; running: visible; width: 20; height: 20 }
        }
        delegate: MediaGridCard {
            id: cell
            library: "listen"
            required property int index
            required property string title
            required property string artistHint
            required property string durationText
            required property url coverUrl
            objectName: "listenFilterCell_" + cell.index
            cardWidth: root.cardWidth
            coverSource: root.showCover ? cell.coverUrl : ""
            duration: cell.durationText
            heading: cell.title
            caption: cell.artistHint
            onClicked: root.openDetail(cell.index)
            Component.onCompleted: root.model.loadMoreIfNeeded(cell.index)
        }
    }
}
