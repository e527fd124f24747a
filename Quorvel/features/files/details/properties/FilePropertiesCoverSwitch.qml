import QtQuick
import Quorvel

// The switch that shows or hides an entry's cover, with its title.
Row {
    id: coverSwitch
    required property FilePropertiesModel source
    visible: coverSwitch.source.showsCoverSwitch
    spacing: 6

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("显示封面")
        color: Colors.textSecondaryReadable
        FontScaled.size: 12
        Accessible.ignored: true
    }
    SwitchToggle {
        objectName: "propertiesCoverSwitch"
        anchors.verticalCenter: parent.verticalCenter
        name: qsTr("显示封面")
        tint: Colors.accent
        on: coverSwitch.source.coverShown
        scale: 0.8
        onFlipped: (on) => coverSwitch.source.setCoverShown(on)
    }
}
