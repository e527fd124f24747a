import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A menu picker of the settings over [{value, label}] (labels are keys unless `verbatim`), of
// the width its row gives; shows the entry of `value` and reports the one chosen.
ComboBox {
    id: root

    required property var options
    property var value
    property bool verbatim: false
    property string name: ""
    // The row's width for the picker; a longer label (another language, a larger text size)
    // widens it so that no label is cut.
    property real minimumWidth: 0

    signal picked(var value)

    model: root.options
    textRole: "label"
    valueRole: "value"
    currentIndex: root.options.findIndex((option) => option.value === root.value)
    displayText: root.currentIndex >= 0 ? root.shown(root.options[root.currentIndex].label) : ""
    implicitHeight: Math.max(26, contentItem.implicitHeight + 6)
    implicitWidth: Math.max(root.minimumWidth, root.widestLabel(labelMetrics.font) + leftPadding + rightPadding)
    FontScaled.size: 13
    Accessible.name: root.name
    onActivated: (index) => root.picked(root.options[index].value)

    function shown(label: string): string {
        return root.verbatim ? label : qsTr(label)
    }
    function widestLabel(font: font): real {
        return root.options.reduce((widest, option) => Math.max(widest, labelMetrics.advanceWidth(root.shown(option.label))), 0) + 2
    }

    FontMetrics {
        id: labelMetrics
        font: root.font
    }

    background: Rectangle {
        radius: 5
        color: Colors.surface
        opacity: root.enabled ? 1 : 0.5
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? Colors.accentMuted : Colors.border
    }
    leftPadding: 8
    // The control's padding already leaves the indicator its room.
    contentItem: Text {
        text: root.displayText
        color: Colors.textPrimary
        opacity: root.enabled ? 1 : 0.5
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        FontScaled.size: 13
    }
    popup.background: Rectangle {
        radius: 6
        color: Colors.surface
        border.width: 1
        border.color: Colors.outline
    }

    // qmllint disable unqualified
    delegate: ItemDelegate {
        id: entry
        required property int index
        required property var modelData
        width: root.width
        text: root.shown(modelData.label)
        highlighted: root.highlightedIndex === index
        Accessible.name: entry.text
        background: Rectangle {
            color: entry.highlighted ? Colors.accentTint : "transparent"
        }
        contentItem: Text {
            text: entry.text
            color: Colors.textPrimary
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            FontScaled.size: 13
        }
    }
    // qmllint enable unqualified
}
