import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// Controls whose parts have ids.
// qmllint disable deferred-property-id

// `WatchDetailView`: an entry's page in the video library, naming the entry under a back button
// to what was shown before. `entryChanged` tells the home that the page changed the entry (its
// sections reload); closing the page reloads them too.
Item {
    id: root

    required property WatchDetailViewModel model

    signal back()
    signal entryChanged()

    Rectangle { anchors.fill: parent; color: Colors.surface }

    RowLayout {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: 44
        spacing: 10
        AbstractButton {
            id: backButton
            objectName: "watchDetailBack"
            implicitWidth: 24
            implicitHeight: 24
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("返回")
            onClicked: root.back()
            background: Rectangle { color: "transparent"; radius: 4; border.width: backButton.visualFocus ? 2 : 0; border.color: Colors.accentMuted }
            contentItem: Item { ClientIcon { anchors.centerIn: parent; asset: "client_arrow_left"; size: 14; color: Colors.textPrimary } }
        }
        Text {
            objectName: "watchDetailTitle"
            Layout.fillWidth: true
            text: root.model.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 15
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }
    Rectangle { anchors.top: header.bottom; width: parent.width; height: 1; color: Colors.divider }
}
