import QtQuick
import Quorvel

// `FilesView.historyReturnLabel`: the content of the bar back to a history list: a left arrow
// at 12 points, the history symbol at 11 and "返回" with the history's title at 13, 6 points
// apart in the accent colour.
Row {
    id: root

    required property var view

    spacing: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: header.historyReturnText

    FilesPathHeaderModel {
        id: header
        view: root.view
    }

    ClientIcon {
        anchors.verticalCenter: parent.verticalCenter
        asset: "client_arrow_left"
        size: 12
        color: Colors.accent
    }
    SystemSymbol {
        anchors.verticalCenter: parent.verticalCenter
        name: "clock.arrow.circlepath"
        size: 11
        color: Colors.accent
    }
    Text {
        objectName: "historyReturnText"
        anchors.verticalCenter: parent.verticalCenter
        text: header.historyReturnText
        color: Colors.accentText
        FontScaled.size: 13
    }
}
