import QtQuick
import QtQuick.Window
import Quorvel

// The window of a viewer whose own screens are still to come: titled by the file, it names
// the file and the viewer, in the scheme of the user's appearance choice.
Window {
    id: root

    property string fileName: ""
    property string detail: ""

    title: root.fileName
    color: Colors.windowBackground
    minimumWidth: 360
    minimumHeight: 240

    // Light or dark as the user's appearance choice says, like the main window.
    AppearancePinnedWindowRoot {
        anchors.fill: parent

        Column {
            anchors.centerIn: parent
            width: parent.width - 48
            spacing: 8

            Text {
                objectName: "viewerFileName"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.fileName
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 16
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTr(root.detail)
                color: Colors.textSecondaryReadable
                FontScaled.size: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
