import QtQuick
import QtQuick.Layouts
import Quorvel

// The sheet "编辑详情" opens on a video entry's page while the entry's own edit form is not
// there yet: it names the entry and closes ("关闭", Esc) without changing anything.
Rectangle {
    id: root

    // The entry's title as the page shows it.
    property string entryTitle: ""

    signal answered(var answer)
    signal cancelled()

    objectName: "watchEditPending"
    implicitWidth: 400
    implicitHeight: column.implicitHeight + 48
    radius: 12
    color: Colors.surface
    focus: true

    ColumnLayout {
        id: column
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 14

        Text {
            Layout.fillWidth: true
            text: qsTr("编辑详情")
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 16
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "watchEditPendingTitle"
            Layout.fillWidth: true
            text: root.entryTitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Colors.textSecondary
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            PCModalButton { objectName: "watchEditPendingClose"; title: qsTr("关闭"); onClicked: root.cancelled() }
        }
    }
}
