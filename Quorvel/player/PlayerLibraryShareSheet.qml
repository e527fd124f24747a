import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// Sharing the video-library entry that plays: whether its related entries go along (off to
// start with). It answers that choice; cancel and Esc answer nothing.
Rectangle {
    id: root

    required property string title
    property bool related: false

    signal answered(var answer)
    signal cancelled()

    objectName: "playerLibraryShareSheet"
    implicitWidth: 380
    implicitHeight: column.implicitHeight + 40
    radius: 12
    color: Colors.surface

    Column {
        id: column
        x: 20; y: 20
        width: parent.width - 40
        spacing: 16
        Text {
            width: parent.width
            text: qsTr("分享") + " “" + root.title + "”"
            elide: Text.ElideMiddle
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 15
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Item {
            width: parent.width
            height: relatedSwitch.implicitHeight
            Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("同时分享相关条目"); color: Colors.textPrimary; FontScaled.size: 13 }
            SwitchToggle {
                id: relatedSwitch
                objectName: "libraryShareRelated"
                anchors.right: parent.right
                on: root.related
                name: qsTr("同时分享相关条目")
                onFlipped: (on) => root.related = on
            }
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            PCModalButton { objectName: "libraryShareCancel"; title: qsTr("取消"); onClicked: root.cancelled() }
            PCModalButton { objectName: "libraryShareConfirm"; title: qsTr("分享"); primary: true; onClicked: root.answered(root.related) }
        }
    }
}
