import QtQuick
import Quorvel

// The membership button of the transfer page ("升级VIP", the rows' "立即提速"): a bolt in an
// orange circle and the title on a warm gradient capsule.
Rectangle {
    id: root

    property string title
    signal activated()

    readonly property bool dark: Colors.scheme === Colors.Dark

    implicitWidth: label.implicitWidth + 18
    implicitHeight: label.implicitHeight + 6
    radius: height / 2
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: root.dark ? "#4A3517" : "#FFF4E1" }
        GradientStop { position: 1; color: root.dark ? "#6B4A1D" : "#FFD08A" }
    }
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: qsTr(root.title)
    Accessible.onPressAction: root.activated()
    Keys.onSpacePressed: root.activated()
    Keys.onReturnPressed: root.activated()
    Keys.onEnterPressed: root.activated()

    FocusFrame { radius: root.radius }

    Row {
        id: label
        anchors.centerIn: parent
        spacing: 4
        Rectangle {
            width: 14
            height: 14
            radius: 7
            color: root.dark ? "#FF9F33" : "#FF8F1F"
            anchors.verticalCenter: parent.verticalCenter
            SystemSymbol {
                anchors.centerIn: parent
                name: "bolt.fill"
                size: 9
                color: "white"
            }
        }
        Text {
            text: qsTr(root.title)
            color: root.dark ? "#FFD9A0" : "#8C4B00"
            font.weight: Font.DemiBold
            FontScaled.size: 11
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.activated()
    }
}
