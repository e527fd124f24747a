import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The more panel's section of the playing file: its actions and the rows of its location,
// labels and remark. Shown while a file plays.
Column {
    id: root

    required property PlayerMorePanelState panel

    objectName: "moreFileSection"
    visible: root.panel.hasFile
    width: parent.width
    Grid {
        objectName: "moreActionGrid"
        x: 12
        width: parent.width - 24
        columns: 4
        columnSpacing: 4
        rowSpacing: 6
        Repeater {
            model: root.panel.cells
            // qmllint disable deferred-property-id unqualified
            delegate: AbstractButton {
                id: cellButton
                required property var modelData
                readonly property color tint: modelData.tint === "amber" ? Colors.warning
                                            : modelData.tint === "red" ? Colors.playerDeleteRed : Qt.rgba(1, 1, 1, 0.85)
                objectName: "moreCell_" + modelData.key
                width: (root.width - 24 - 12) / 4
                // Taller when its title takes two lines at a larger text size.
                height: Math.max(58, cellColumn.implicitHeight + 8)
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: modelData.title
                onClicked: root.panel.triggerCell(modelData.key)
                background: Rectangle {
                    radius: 8
                    color: cellButton.pressed ? Qt.rgba(1, 1, 1, 0.12) : cellButton.hovered ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
                    border.width: cellButton.visualFocus ? 1 : 0
                    border.color: Colors.white
                }
                contentItem: Item {
                  Column {
                    id: cellColumn
                    anchors.centerIn: parent
                    width: parent.width
                    spacing: 6
                    Item {
                        width: cellButton.width; height: 20
                        ClientIcon { objectName: "moreCellIcon"; anchors.centerIn: parent; asset: cellButton.modelData.asset; size: 19; color: cellButton.tint }
                    }
                    Text {
                        objectName: "moreCellTitle"
                        width: cellButton.width
                        horizontalAlignment: Text.AlignHCenter
                        // A longer title (English) wraps between its words.
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        text: cellButton.modelData.title
                        color: cellButton.tint
                        FontScaled.size: 11
                    }
                  }
                }
            }
            // qmllint enable deferred-property-id unqualified
        }
    }
    Item { width: 1; height: 14 }
    PlayerMoreDivider { width: parent.width }
    Item { width: 1; height: 4 }
    // The rows' labels share one frame: 36 wide, or the longest label's width where a
    // language or the text size needs more.
    Item {
        id: infoLabelMeasure
        visible: false
        readonly property real widest: Math.max(36, locationMeasure.implicitWidth, labelsMeasure.implicitWidth, remarkMeasure.implicitWidth)
        Text { id: locationMeasure; text: qsTr("位置"); FontScaled.size: 13 }
        Text { id: labelsMeasure; text: root.panel.libraryMode ? "" : qsTr("标签"); FontScaled.size: 13 }
        Text { id: remarkMeasure; text: root.panel.libraryMode ? "" : qsTr("备注"); FontScaled.size: 13 }
    }
    PlayerMoreInfoRow {
        objectName: "moreLocationRow"
        labelWidth: infoLabelMeasure.widest
        label: qsTr("位置")
        value: root.panel.locationText
        arrow: root.panel.locationOpens
        onClicked: root.panel.openLocation()
    }
    Rectangle { visible: !root.panel.libraryMode; x: 16; width: parent.width - 16; height: 1; color: Qt.rgba(1, 1, 1, 0.06) }
    PlayerMoreInfoRow {
        objectName: "moreLabelsRow"
        visible: !root.panel.libraryMode
        labelWidth: infoLabelMeasure.widest
        label: qsTr("标签")
        value: root.panel.labelsText
        onClicked: root.panel.openLabels()
    }
    Rectangle { visible: !root.panel.libraryMode; x: 16; width: parent.width - 16; height: 1; color: Qt.rgba(1, 1, 1, 0.06) }
    PlayerMoreInfoRow {
        objectName: "moreRemarkRow"
        visible: !root.panel.libraryMode
        labelWidth: infoLabelMeasure.widest
        label: qsTr("备注")
        value: root.panel.remarkText
        onClicked: root.panel.openRemarkEditor()
    }
    Item { width: 1; height: 4 }
    PlayerMoreDivider { width: parent.width }
    Item { width: 1; height: 4 }
}
