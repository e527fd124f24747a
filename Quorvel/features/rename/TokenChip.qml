import QtQuick
import Quorvel

// One token of a token composer: its label in white on the token's colour.
Rectangle {
    id: root

    required property BatchRenameViewModel model
    required property string kind
    required property string token

    implicitWidth: label.implicitWidth + 2 * 14
    implicitHeight: label.implicitHeight + 2 * 7
    width: implicitWidth
    height: implicitHeight
    radius: 8
    color: root.model.tokenColor(root.kind, root.token)
    border.width: root.parent && root.parent.activeFocus ? 2 : 0
    border.color: Colors.accentMuted

    Text {
        id: label
        anchors.centerIn: parent
        text: qsTr(root.model.tokenLabel(root.kind, root.token))
        color: Colors.textOn(root.model.tokenColor(root.kind, root.token))
        FontScaled.size: 12
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
