import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A pop-up picker of a rule form over one of the model's option tables ([{value, label}],
// labels are string-table keys): shows the entry of `value` and reports the chosen value.
ComboBox {
    id: root

    required property var options
    property var value
    property string labelRole: "label"
    property string accessibleName: ""
    // Whether the shown choice ends in an ellipsis.
    property bool labelCut: false

    signal picked(var value)

    model: root.options
    textRole: root.labelRole
    currentIndex: root.options.findIndex((option) => option[root.valueRole] === root.value)
    valueRole: "value"
    displayText: root.currentIndex >= 0 ? qsTr(root.options[root.currentIndex][root.labelRole]) : ""
    // Wide enough for its longest entry (English, a larger text size); where its row sets a
    // narrower width the shown entry wraps and the box grows.
    implicitWidth: {
        let widest = 0;
        for (let i = 0; i < optionMeasures.count; ++i) {
            const measure = optionMeasures.itemAt(i);
            if (measure)
                widest = Math.max(widest, measure.implicitWidth);
        }
        return Math.max(160, Math.ceil(widest) + 8 + root.rightPadding + 2);
    }
    implicitHeight: Math.max(28, label.implicitHeight + 6)
    FontScaled.size: 12
    Accessible.name: root.accessibleName
    onActivated: (index) => root.picked(root.options[index][root.valueRole])

    background: Rectangle {
        radius: 5
        color: Colors.surface
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? Colors.accentMuted : Colors.border
    }
    // The box's own right padding already makes room for the indicator. A label the box
    // cannot hold even on several lines ends in an ellipsis and shows whole as the box's help
    // tooltip.
    contentItem: Text { // qmllint disable deferred-property-id
        id: label
        leftPadding: 8
        text: root.displayText
        color: Colors.textPrimary
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        FontScaled.size: 12
        onTruncatedChanged: root.labelCut = truncated
    }
    // Every entry measured as the box draws it.
    // qmllint disable unqualified
    Repeater {
        id: optionMeasures
        model: root.options
        delegate: Text {
            required property var modelData
            visible: false
            text: qsTr(modelData[root.labelRole])
            font: label.font
        }
    }
    // qmllint enable unqualified
    AppHelp {
        text: root.labelCut ? root.displayText : ""
    }

    // qmllint disable unqualified
    // Its label draws the text as it stands: a control's own label would take an "&" for the
    // mark of a shortcut key ("添加日期&时间").
    delegate: ItemDelegate {
        id: option
        required property int index
        required property var modelData
        width: root.width
        text: qsTr(modelData[root.labelRole])
        highlighted: root.highlightedIndex === index
        Accessible.name: text
        contentItem: Text {
            text: option.text
            textFormat: Text.PlainText
            // As the style draws its own label.
            color: option.highlighted ? option.palette.highlightedText : option.palette.text
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            font: option.font
        }
    }
    // qmllint enable unqualified
}
