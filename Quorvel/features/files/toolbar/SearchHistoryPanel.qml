import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `SearchHistoryPanel`: the card of recent search keywords under the file list's search field,
// 300 points wide: a header with "清空", then the keywords as tags that wrap into rows.
Item {
    id: root

    required property SearchHistoryPanelModel model

    implicitWidth: 300
    implicitHeight: header.height + flow.implicitHeight + 14
    width: 300
    clip: true

    Item {
        id: header
        width: parent.width
        height: 12 + Math.max(title.implicitHeight, clear.implicitHeight) + 8

        Text {
            id: title
            x: 14
            y: 12
            text: qsTr("搜索历史")
            color: Colors.textSecondaryReadable
            font.weight: Font.Medium
            FontScaled.size: 12
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        AbstractButton {
            id: clear
            objectName: "clearHistoryButton"
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: title.verticalCenter
            padding: 0
            hoverEnabled: true
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("清空")
            onClicked: root.model.clearHistory()
            background: FocusFrame {}
            contentItem: Row {
                spacing: 3

                ClientIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    asset: "client_delete"
                    size: 14
                    color: Colors.textTertiary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("清空")
                    color: Colors.textTertiaryReadable
                    FontScaled.size: 12
                }
            }
        }
    }

    HistoryFlow {
        id: flow
        objectName: "historyFlow"
        x: 14
        y: header.height
        width: parent.width - 2 * 14
        spacing: 8
        rowSpacing: 8

        // qmllint disable unqualified
        Repeater {
            model: root.model.history

            SearchHistoryTag {
                required property string modelData
                objectName: "historyTag_" + modelData
                keyword: modelData
                onClicked: root.model.pickKeyword(modelData)
                onRemoveRequested: root.model.removeKeyword(modelData)
            }
        }
    }
    // qmllint enable unqualified
}
