import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The location row of the properties: the entry's path, each folder of it a link.
Row {
    id: root

    required property FilePropertiesModel model

    width: parent.width
    height: Math.max(44, location.height + 16)
    spacing: 12

    FilePropertiesRowLabel {
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("位置")
    }
    Item {
        id: location
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 84 - 12
        height: steps.visible ? steps.implicitHeight : locationText.implicitHeight

        FlowRow {
            id: steps
            visible: root.model.locationSteps.length > 0
            width: parent.width
            spacing: 4
            rowSpacing: 4

            // qmllint disable unqualified
            Repeater {
                model: root.model.locationSteps

                Row {
                    id: step
                    required property var modelData
                    required property int index
                    spacing: 4

                    Text {
                        visible: step.index > 0
                        text: "/"
                        color: Colors.textTertiaryReadable
                        FontScaled.size: 13
                        Accessible.ignored: true
                    }
                    AbstractButton {
                        id: stepLink
                        objectName: "propertiesLocationStep"
                        implicitWidth: implicitContentWidth
                        implicitHeight: implicitContentHeight
                        Accessible.role: Accessible.Link
                        Accessible.name: step.modelData.name
                        Accessible.description: step.modelData.help
                        onClicked: root.model.openLocationStep(step.index)
                        background: Rectangle {
                            color: "transparent"
                            border.width: stepLink.visualFocus ? 1 : 0
                            border.color: Colors.accent
                        }
                        contentItem: Text {
                            text: step.modelData.name
                            textFormat: Text.PlainText
                            color: Colors.accentText
                            FontScaled.size: 13
                        }
                        AppHelp {
                            text: step.modelData.help
                        }
                    }
                }
            }
            // qmllint enable unqualified
        }
        Text {
            id: locationText
            objectName: "propertiesLocation"
            visible: !steps.visible
            width: parent.width
            text: root.model.locationText
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            color: Colors.textPrimary
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
