import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `RecycleSortFilterPanel`: the content of the recycle-bin page's more popover, 392 points
// wide: "文件排序" with the six sort pills, a divider, "文件筛选" with the eight type pills and the
// suffix pill, three to a row, 8 apart. It never closes itself.
Item {
    id: root

    required property RecycleBinPageModel page
    readonly property real pillWidth: (content.width - 2 * 8) / 3

    implicitWidth: 392
    implicitHeight: content.implicitHeight + 2 * 16

    component SectionTitle: Text {
        color: Colors.textSecondaryReadable
        font.weight: Font.Medium
        FontScaled.size: 12
    }

    Column {
        id: content

        x: 16
        y: 16
        width: root.width - 2 * 16
        spacing: 10

        SectionTitle {
            text: qsTr("文件排序")
        }
        Grid {
            columns: 3
            rowSpacing: 8
            columnSpacing: 8
            Repeater {
                model: root.page.sortOptions
                // qmllint disable unqualified
                SFPill {
                    required property var modelData
                    required property int index
                    width: root.pillWidth
                    label: modelData.label
                    iconName: modelData.icon
                    active: root.page.activeSortIndex === index
                    onClicked: root.page.chooseSort(index)
                }
                // qmllint enable unqualified
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Colors.divider
        }
        SectionTitle {
            text: qsTr("文件筛选")
        }
        Grid {
            columns: 3
            rowSpacing: 8
            columnSpacing: 8
            Repeater {
                model: root.page.typeOptions
                // qmllint disable unqualified
                SFPill {
                    required property var modelData
                    required property int index
                    width: root.pillWidth
                    label: modelData.label
                    iconName: modelData.icon
                    active: root.page.activeTypeIndex === index
                    onClicked: root.page.chooseType(index)
                }
                // qmllint enable unqualified
            }
            SFPill {
                id: suffixPill

                objectName: "suffixPill"
                width: root.pillWidth
                label: root.page.suffixLabel
                iconName: "file_filter_other"
                active: root.page.suffixLabel !== "其他"
                onClicked: root.page.askForSuffix(suffixPill)
            }
        }
    }
}
