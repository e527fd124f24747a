import QtQuick
import Quorvel

// The labels box of the properties: its title, the labels capsule and the entry's labels.
Item {
    id: root

    required property FilePropertiesModel model
    property real horizontalPadding: 20
    readonly property real innerWidth: Math.max(0, root.width - 2 * root.horizontalPadding)

    width: parent.width
    height: labelsBox.height + 14

    Rectangle {
        id: labelsBox
        x: root.horizontalPadding
        y: 14
        width: root.innerWidth
        height: labelsColumn.implicitHeight + 2 * 14
        radius: 10
        color: Colors.cardBackground

        Column {
            id: labelsColumn
            x: 14
            y: 14
            width: parent.width - 2 * 14
            spacing: 10

            Item {
                width: parent.width
                height: Math.max(labelsTitle.implicitHeight, labelsCapsule.implicitHeight)

                Text {
                    id: labelsTitle
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("标签")
                    color: Colors.textPrimary
                    font.weight: Font.DemiBold
                    FontScaled.size: 13
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                FilePropertiesCapsule {
                    id: labelsCapsule
                    objectName: "propertiesLabels"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.model.hasEditTags
                    asset: "client_label"
                    title: "标签"
                    onClicked: root.model.editTags()
                }
            }
            FlowRow {
                visible: root.model.labels.length > 0
                width: parent.width
                spacing: 6
                rowSpacing: 6

                // qmllint disable unqualified
                Repeater {
                    model: root.model.labels

                    RowLabelChip {
                        id: chip
                        required property var modelData
                        label: chip.modelData
                    }
                }
                // qmllint enable unqualified
            }
            Text {
                visible: root.model.labels.length === 0
                text: qsTr("暂无标签")
                color: Colors.textTertiaryReadable
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
