import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// An entry's description on its detail page: five lines until expanded, and a toggle while the
// five lines cut the text (or while it is expanded). The text is measured by its own `truncated`,
// so nothing is laid out twice; the height follows a change in 0.15 s.
Column {
    id: root

    property string text: ""
    property bool expanded: false
    // The toggle's words: the Listen page says "展开", the Watch page "查看更多".
    property string moreText: qsTr("展开")
    property string lessText: qsTr("收起")
    property real toggleSize: 12
    // Points added between lines (0: the font's own line height).
    property real lineSpacing: 0
    // The name tests find the text by.
    property string textName: ""

    signal toggled()

    spacing: 4

    FontMetrics { id: metrics; font: body.font }

    Item {
        width: root.width
        implicitHeight: body.implicitHeight
        height: implicitHeight
        clip: true
        Behavior on implicitHeight { NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }
        Text {
            id: body
            objectName: root.textName
            width: parent.width
            text: root.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: root.expanded ? 100000 : 5
            elide: Text.ElideRight
            lineHeightMode: root.lineSpacing > 0 ? Text.FixedHeight : Text.ProportionalHeight
            lineHeight: root.lineSpacing > 0 ? metrics.height + root.lineSpacing : 1
            color: Colors.textSecondaryReadable
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    AbstractButton {
        id: toggle
        visible: body.truncated || root.expanded
        Accessible.role: Accessible.Button
        Accessible.name: root.expanded ? root.lessText : root.moreText
        onClicked: root.toggled()
        contentItem: Text { text: toggle.Accessible.name; color: Colors.accentText; FontScaled.size: root.toggleSize }
        background: FocusFrame { anchors.margins: -2 }
    }
}
