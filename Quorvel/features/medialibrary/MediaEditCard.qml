import QtQuick
import QtQuick.Layouts
import Quorvel

// A card of the edit sheet: a framed column that holds its fields.
Rectangle {
    default property alias content: cardColumn.data
    radius: 12
    color: Colors.surface
    border.width: 1
    border.color: Colors.borderSubtle
    implicitHeight: cardColumn.implicitHeight + 36
    ColumnLayout {
        id: cardColumn
        anchors.fill: parent
        anchors.margins: 18
        spacing: 14
    }
}
