import QtQuick
import Quorvel

// A number row of the rule forms: a NumberField over the integer under `key` (default 1, held
// in 1...`to`) and the range hint.
Row {
    id: root

    required property BatchRenameViewModel model
    required property int index
    required property var config
    required property string key
    required property int to
    property string title: ""

    spacing: 6

    NumberField {
        anchors.verticalCenter: parent.verticalCenter
        value: root.model.configInt(root.config, root.key, 1)
        from: 1
        to: root.to
        accessibleName: qsTr(root.title)
        onEdited: (value) => root.model.setConfigInt(root.index, root.key, value)
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: "1~" + root.to
        color: Colors.textTertiaryReadable
        FontScaled.size: 10
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
