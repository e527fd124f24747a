import QtQuick
import Quorvel

// A field's title in the edit sheet, with the red star of a required field.
Row {
    id: fieldLabel
    required property string title
    property bool required_: false
    spacing: 2
    Text { text: qsTr(fieldLabel.title); color: Colors.textSecondaryReadable; FontScaled.size: 12; Accessible.role: Accessible.StaticText; Accessible.name: text }
    Text { visible: fieldLabel.required_; text: "*"; color: Colors.dangerText; FontScaled.size: 12; Accessible.ignored: true }
}
