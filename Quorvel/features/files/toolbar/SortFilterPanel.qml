import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `SortFilterPanel`: the view settings, sort orders and type filters of one file-list pane,
// the content of the popover of its sort and filter button. Everything it shows comes from
// `model`; it never closes itself.
Item {
    id: root

    required property SortFilterPanelModel model

    readonly property real pillWidth: (content.width - 2 * 8) / 3
    // Every pill's label at one size: the smallest at which each fits its cell, so that a long
    // word (a longer language, a larger text size) draws no pill smaller than its neighbours.
    readonly property real pillScale: {
        let scale = suffixPill.visible ? suffixPill.fitScale : 1;
        for (const pills of [sortPills, typePills]) {
            for (let i = 0; i < pills.count; ++i)
                scale = Math.min(scale, pills.itemAt(i) ? pills.itemAt(i).fitScale : 1);
        }
        return scale;
    }

    implicitWidth: 392
    implicitHeight: content.implicitHeight + 2 * 16

    component SectionTitle: Text {
        color: Colors.textSecondaryReadable
        font.weight: Font.Medium
        FontScaled.size: 12
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    component Divider: Item {
        width: parent.width
        height: 1 + 2 * 10

        Rectangle {
            y: 10
            width: parent.width
            height: 1
            color: Colors.divider
        }
    }

    component Card: Rectangle {
        id: card

        required property string title
        default property alias control: holder.data
        // The height of the row's tallest control: the controls of one row stand on one line
        // 14 above the cards' bottom, whatever their titles' lines, and each title is centred
        // in the space above them.
        property real controlSlot: holder.implicitHeight
        readonly property real controlHeight: holder.implicitHeight

        implicitHeight: 14 + cardTitle.implicitHeight + 10 + controlSlot + 14
        radius: 10
        color: Colors.cardBackground

        // Long titles (other languages, large text) wrap within the card.
        Text {
            id: cardTitle

            anchors.horizontalCenter: parent.horizontalCenter
            y: (card.height - card.controlSlot - 10 - height) / 2
            width: Math.min(implicitWidth, card.width - 8)
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            text: qsTr(card.title)
            color: Colors.textPrimary
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Item {
            id: holder

            anchors.horizontalCenter: parent.horizontalCenter
            y: card.height - 14 - (card.controlSlot + height) / 2
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
            width: implicitWidth
            height: implicitHeight
        }
    }

    component ViewModeButton: AbstractButton {
        id: modeButton

        required property string symbol
        required property bool selected
        required property string accessibleName
        // Which outer corners are round: the row's border is drawn over the buttons.
        required property bool leading

        width: 30
        height: 26
        Accessible.role: Accessible.Button
        Accessible.name: qsTr(modeButton.accessibleName)
        Accessible.checkable: true
        Accessible.checked: modeButton.selected

        background: Item {
            clip: true

            Rectangle {
                x: modeButton.leading ? 0 : -radius
                width: parent.width + radius
                height: parent.height
                radius: 7
                color: modeButton.selected ? Colors.accent : Colors.surface
            }
        }
        contentItem: Item {
            SystemSymbol {
                anchors.centerIn: parent
                name: modeButton.symbol
                size: AppFontScale.scaledSize(12, AppFontScale.level)
                color: modeButton.selected ? Colors.white : Colors.iconSecondary
            }
        }
        FocusFrame {
            radius: 7
            z: 1
        }
    }

    Column {
        id: content

        x: 16
        y: 16
        width: root.width - 2 * 16
        spacing: 0

        Column {
            width: parent.width
            spacing: 10

            Item {
                width: parent.width
                height: Math.max(viewTitle.implicitHeight, shortcutHelp.implicitHeight)

                SectionTitle {
                    id: viewTitle

                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("视图设置")
                }
                ShortcutHelpEntryButton {
                    id: shortcutHelp

                    objectName: "shortcutHelpButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    onClicked: root.model.showShortcutHelp()
                }
            }

            Row {
                id: cards

                // Cards of one row are equally high.
                readonly property real cardWidth: (content.width - 3 * 10) / 4
                readonly property real controlSlot: Math.max(viewModeCard.controlHeight, hiddenModeCard.controlHeight,
                                                             folderPinCard.controlHeight, showCoverCard.controlHeight)
                readonly property real cardHeight: Math.max(viewModeCard.implicitHeight, hiddenModeCard.implicitHeight,
                                                            folderPinCard.implicitHeight, showCoverCard.implicitHeight)

                spacing: 10

                Card {
                    id: viewModeCard

                    width: cards.cardWidth
                    height: cards.cardHeight
                    controlSlot: cards.controlSlot

                    title: "视图模式"

                    Item {
                        implicitWidth: 2 * 30 + 1
                        implicitHeight: 26

                        Row {
                            ViewModeButton {
                                objectName: "listModeButton"
                                symbol: "list.bullet"
                                accessibleName: "列表视图"
                                selected: !root.model.gridMode
                                leading: true
                                onClicked: root.model.chooseViewMode(false)
                            }
                            Rectangle {
                                width: 1
                                height: 26
                                color: Colors.divider
                            }
                            ViewModeButton {
                                objectName: "gridModeButton"
                                symbol: "square.grid.2x2"
                                accessibleName: "网格视图"
                                selected: root.model.gridMode
                                leading: false
                                onClicked: root.model.chooseViewMode(true)
                            }
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 7
                            color: "transparent"
                            border.width: 1
                            border.color: Colors.border
                        }
                    }
                }
                Card {
                    id: hiddenModeCard

                    width: cards.cardWidth
                    height: cards.cardHeight
                    controlSlot: cards.controlSlot

                    title: "隐藏模式"

                    SwitchToggle {
                        objectName: "hiddenModeSwitch"
                        name: qsTr("隐藏模式")
                        on: root.model.hiddenModeOn
                        onFlipped: (on) => root.model.setHiddenMode(on)
                    }
                }
                Card {
                    id: folderPinCard

                    width: cards.cardWidth
                    height: cards.cardHeight
                    controlSlot: cards.controlSlot

                    title: "文件夹置顶"

                    SwitchToggle {
                        objectName: "folderPinSwitch"
                        name: qsTr("文件夹置顶")
                        on: root.model.folderPin
                        onFlipped: (on) => root.model.setFolderPin(on)
                    }
                }
                Card {
                    id: showCoverCard

                    width: cards.cardWidth
                    height: cards.cardHeight
                    controlSlot: cards.controlSlot

                    title: "显示封面"

                    SwitchToggle {
                        objectName: "showCoverSwitch"
                        name: qsTr("显示封面")
                        on: root.model.showCover
                        onFlipped: (on) => root.model.setShowCover(on)
                    }
                }
            }
        }

        Divider {
            visible: root.model.showsSortSection
        }

        Column {
            objectName: "sortSection"
            width: parent.width
            spacing: 10
            visible: root.model.showsSortSection

            SectionTitle {
                text: qsTr("文件排序")
            }
            Grid {
                columns: 3
                columnSpacing: 8
                rowSpacing: 8

                // Qt 6.4's qmllint reads the ids of this file inside a delegate with required
                // properties as unqualified; they resolve, and the screen tests fail on any that
                // does not.
                // qmllint disable unqualified
                Repeater {
                    id: sortPills
                    model: root.model.sortOptions

                    SFPill {
                        required property var modelData
                        required property int index

                        objectName: "sortPill" + index
                        width: root.pillWidth
                        labelScale: root.pillScale
                        label: modelData.label
                        iconName: modelData.icon
                        active: index === root.model.activeSortIndex
                        onClicked: root.model.chooseSort(index)
                    }
                }
                // qmllint enable unqualified
            }
        }

        Divider {}

        Column {
            width: parent.width
            spacing: 10

            SectionTitle {
                text: qsTr("文件筛选")
            }
            Grid {
                columns: 3
                columnSpacing: 8
                rowSpacing: 8

                // qmllint disable unqualified
                Repeater {
                    id: typePills
                    model: root.model.typeOptions

                    SFPill {
                        required property var modelData
                        required property int index

                        objectName: "typePill" + index
                        width: root.pillWidth
                        labelScale: root.pillScale
                        label: modelData.label
                        iconName: modelData.icon
                        active: index === root.model.activeTypeIndex
                        onClicked: root.model.chooseType(index)
                    }
                }
                // qmllint enable unqualified
                SFPill {
                    id: suffixPill
                    objectName: "suffixPill"
                    visible: root.model.showsSortSection
                    width: root.pillWidth
                    labelScale: root.pillScale
                    label: root.model.suffixLabel
                    iconName: "file_filter_other"
                    active: root.model.suffixActive
                    onClicked: root.model.chooseSuffix()
                }
            }
        }
    }
}
