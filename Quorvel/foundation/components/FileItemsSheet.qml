import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A sheet of another part of the program whose own view is still to come (properties,
// duplicates, the cover picker, labels, shared-folder management): its title, the items it is
// for, and "关闭".
FileSheet {
    id: root

    property string detail: ""

    primaryTitle: ""
    cancelTitle: "关闭"

    Text {
        width: parent.width
        text: root.detail
        wrapMode: Text.Wrap
        maximumLineCount: 8
        elide: Text.ElideRight
        color: Colors.textSecondaryReadable
        FontScaled.size: 13
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
