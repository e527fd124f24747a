import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `FilesView.filterChip(title:)`: the filter in force in a capsule of the chip colour, with a
// cross that clears the type and the suffix filter.
Rectangle {
    id: root

    required property FilesScreen view
    readonly property string title: root.view.frame.activeFilterTitle

    objectName: "filterChip"
    implicitWidth: 10 + row.implicitWidth + 6
    implicitHeight: 4 + row.implicitHeight + 4
    radius: height / 2
    color: Colors.accentTint

    Row {
        id: row
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Text {
            objectName: "filterChipTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            color: Colors.accentText
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        AbstractButton {
            id: clear
            objectName: "filterChipClear"
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: AppFontScale.scaledSize(12, AppFontScale.level)
            implicitHeight: AppFontScale.scaledSize(12, AppFontScale.level)
            padding: 0
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("清除筛选，返回全部")
            onClicked: root.view.frame.clearFilter()
            contentItem: SystemSymbol {
                name: "xmark.circle.fill"
                size: AppFontScale.scaledSize(12, AppFontScale.level)
                color: Colors.accent
                opacity: 0.65
            }
            AppHelp {
                text: qsTr("清除筛选，返回全部")
            }
        }
    }
}
