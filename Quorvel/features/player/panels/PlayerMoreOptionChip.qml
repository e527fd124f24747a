import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// One option of a row of chips in the more panel; outlined when selected.
AbstractButton {
    id: chipButton
    required property string title
    required property bool selected
    property real shrink: 0.95
    property bool arrow: false
    // The width its label needs at the smallest size it may shrink to: a row of chips gives
    // each the same share while every label fits that, and puts fewer on a line otherwise.
    readonly property real neededWidth: Math.ceil(chipMetrics.advanceWidth * chipButton.shrink)
                                        + (chipButton.arrow ? chipArrow.width + 1 : 0) + leftPadding + rightPadding + 2
    focusPolicy: Qt.StrongFocus
    leftPadding: 2; rightPadding: 2; topPadding: 6; bottomPadding: 6
    Accessible.role: Accessible.Button
    Accessible.name: chipButton.title
    background: Rectangle {
        radius: 6
        color: chipButton.selected ? Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.12) : Qt.rgba(1, 1, 1, 0.08)
        border.width: chipButton.selected ? 1 : 0
        border.color: Colors.accent
        // Just outside the chip, so a selected chip's outline does not hide it.
        FocusFrame { anchors.margins: -2; radius: 8; shown: chipButton.visualFocus }
    }
    contentItem: Row { // qmllint disable deferred-property-id
        spacing: 1
        Text {
            id: chipText
            width: chipButton.availableWidth - (chipArrow.visible ? chipArrow.width + 1 : 0)
            text: chipButton.title
            horizontalAlignment: chipArrow.visible ? Text.AlignRight : Text.AlignHCenter
            elide: Text.ElideRight
            fontSizeMode: Text.HorizontalFit
            minimumPointSize: chipText.font.pointSize * chipButton.shrink
            color: chipButton.selected ? Colors.accentTextOnDark : Qt.rgba(1, 1, 1, 0.8)
            font.weight: chipButton.selected ? Font.Medium : Font.Normal
            FontScaled.size: 12
        }
        TextMetrics {
            id: chipMetrics
            font.family: chipText.font.family
            font.pointSize: chipText.font.pointSize
            font.weight: Font.Medium
            text: chipButton.title
        }
        ClientIcon {
            id: chipArrow
            visible: chipButton.arrow
            anchors.verticalCenter: parent.verticalCenter
            asset: "client_arrow_down"
            size: 9
            color: chipText.color
        }
    }
}
