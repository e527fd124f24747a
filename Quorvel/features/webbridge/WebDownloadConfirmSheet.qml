import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `WebDownloadConfirmSheet`: the files and folders a web page asks to download, with their count
// and the download folder, "取消" and "开始下载"; or the warning that the page's account is not
// the client's, with "取消" only. Names show as they came, as plain text.
Rectangle {
    id: root

    required property WebDownloadReceiver receiver

    signal answered(var answer)
    signal cancelled()

    implicitWidth: 440
    implicitHeight: column.implicitHeight + 40
    radius: 10
    color: Colors.surface

    Column {
        id: column
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 16

        Text {
            text: qsTr(root.receiver.title)
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 15
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "webDownloadWarning"
            width: parent.width
            visible: root.receiver.uidMismatch
            wrapMode: Text.Wrap
            text: root.receiver.warning
            color: Colors.textSecondaryReadable
            FontScaled.size: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        ScrollView {
            objectName: "webDownloadRows"
            width: parent.width
            visible: !root.receiver.uidMismatch
            height: Math.min(220, rowsColumn.implicitHeight)
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AsNeeded
            Column {
                id: rowsColumn
                width: parent.width
                spacing: 6
                // qmllint disable unqualified
                Repeater {
                    model: root.receiver.rows
                    Row {
                        id: entry
                        required property var modelData
                        width: rowsColumn.width
                        spacing: 6
                        SystemSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: entry.modelData.symbol
                            size: 14
                            color: Colors.textSecondary
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: entry.width - 20
                            text: entry.modelData.text
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: Colors.textPrimary
                            FontScaled.size: 13
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
                // qmllint enable unqualified
            }
        }
        Text {
            objectName: "webDownloadSummary"
            width: parent.width
            visible: !root.receiver.uidMismatch
            text: root.receiver.summary
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            color: Colors.textSecondaryReadable
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Row {
            x: parent.width - width
            spacing: 10
            PCModalButton {
                objectName: "webDownloadCancel"
                title: "取消"
                onClicked: root.cancelled()
            }
            PCModalButton {
                objectName: "webDownloadStart"
                visible: !root.receiver.uidMismatch
                title: "开始下载"
                primary: true
                onClicked: root.answered(true)
            }
        }
    }
}
