import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// One labelled round button of the transport row.
Column {
    id: root

    property string asset
    property string title
    property string label: ""
    property real diameter: 48
    property real iconSize: 20
    property bool accent: false
    signal clicked()

    spacing: 6

    Button {
        objectName: root.objectName + "Button"
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.diameter
        height: root.diameter
        padding: 0
        text: root.title
        Accessible.name: root.title
        onClicked: root.clicked()
        contentItem: Item {
            ClientIcon {
                anchors.centerIn: parent
                visible: root.label.length === 0
                asset: root.asset
                size: root.iconSize
                color: "white"
            }
            Text {
                anchors.centerIn: parent
                visible: root.label.length > 0
                text: root.label
                color: "white"
                font.weight: Font.DemiBold
                FontScaled.size: 13
            }
        }
        background: Rectangle { // qmllint disable deferred-property-id
            radius: width / 2
            color: root.accent ? "transparent" : Qt.rgba(1, 1, 1, 0.08)
            gradient: root.accent ? accentGradient : null
            border.width: parent.activeFocus ? 2 : 0
            border.color: "white"
            Gradient {
                id: accentGradient
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Qt.rgba(124 / 255, 92 / 255, 252 / 255, 1) }
                GradientStop { position: 1; color: Qt.rgba(192 / 255, 108 / 255, 240 / 255, 1) }
            }
        }
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.title
        color: Qt.rgba(1, 1, 1, 0.5)
        FontScaled.size: 11
        Accessible.ignored: true
    }
}
