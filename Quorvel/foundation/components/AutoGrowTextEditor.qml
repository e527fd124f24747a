import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `AutoGrowTextEditor`: a plain-text editor whose wanted height follows its text (the used
// height plus 16, between minHeight and maxHeight, changed only by more than half a point) and
// which scrolls inside itself beyond that. It shows `text` and reports each edit through
// `edited`; a `text` that differs from what it shows (the form cut it) replaces its content.
// The caller frames it with `wantedHeight`.
Flickable {
    id: root

    property string text: ""
    property real minHeight: 107
    property real maxHeight: 392
    property real fontSize: 14
    property string accessibleName: ""
    readonly property real wantedHeight: grow.height
    readonly property alias textArea: area

    signal edited(string text)

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { objectName: "autoGrowScroller"; policy: root.contentHeight > root.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

    onTextChanged: if (area.text !== root.text) area.text = root.text

    AutoGrowHeight {
        id: grow
        minHeight: root.minHeight
        maxHeight: root.maxHeight
        usedHeight: area.contentHeight
    }

    TextArea.flickable: TextArea {
        id: area

        leftPadding: 6
        rightPadding: 6
        topPadding: 8
        bottomPadding: 8
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        color: Colors.textPrimary
        selectByMouse: true
        background: Item {}
        FontScaled.size: root.fontSize
        FontScaled.scaled: false
        Accessible.role: Accessible.EditableText
        Accessible.name: root.accessibleName
        Component.onCompleted: area.text = root.text
        onTextChanged: if (area.text !== root.text) root.edited(area.text)
    }
}
