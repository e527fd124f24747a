import QtQuick
import Quorvel

// `FilesView.backToTopLabel`: an up arrow in a 36-point circle of the text background with a
// thin outline and a soft shadow; the screen makes the button around it ("回到顶部").
Item {
    implicitWidth: 36
    implicitHeight: 36
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: -2
        radius: width / 2
        color: Qt.rgba(0, 0, 0, 0.15)
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Colors.windowBackground
        border.width: 1
        border.color: Colors.subtleFill
    }
    ClientIcon {
        anchors.centerIn: parent
        asset: "client_arrow_up"
        size: 14
        color: Colors.textSecondary
    }
}
