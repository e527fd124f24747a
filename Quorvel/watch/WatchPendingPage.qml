import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// Controls whose parts have ids.
// qmllint disable deferred-property-id

// A page of the video library whose own view is not there yet: its title, and a back button
// where the page was opened over the home.
Item {
    id: root

    property string title: ""
    property bool backShown: false
    // The refresh the page was made for.
    property int token: 0

    signal back()

    Rectangle { anchors.fill: parent; color: Colors.surface }

    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: 44
        spacing: 10
        AbstractButton {
            id: backButton
            objectName: "watchPendingBack"
            visible: root.backShown
            implicitWidth: 24
            implicitHeight: 24
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("返回")
            onClicked: root.back()
            background: Rectangle { color: "transparent"; radius: 4; border.width: backButton.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
            contentItem: Item { ClientIcon { anchors.centerIn: parent; asset: "client_arrow_left"; size: 14; color: Colors.textPrimary } }
        }
        Text {
            text: root.title
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 15
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Item { Layout.fillWidth: true }
    }
}
