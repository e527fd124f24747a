import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `FlowDetailsSheet`: the downloads made without login through the link (920 × 520): the
// total, then a spinner while they load, the table of records under a fixed column header, or
// the empty state. It shows what the model has loaded and changes nothing.
Rectangle {
    id: root

    // Its records, total and loading flag are the model's flowDetails… fields: the share
    // dialog's download without login (ShareGuestDownload) or the share-link page's model
    // (ShareViewModel), which publish them alike.
    required property var model

    signal answered(var answer)
    signal cancelled()

    objectName: "flowDetailsSheet"
    implicitWidth: 920
    implicitHeight: 520
    color: Colors.surface

    Item {
        id: header
        width: parent.width
        height: detailsTitle.implicitHeight + 28

        Row {
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            Text {
                id: detailsTitle
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("流量消耗明细")
                color: Colors.textPrimary
                font.weight: Font.DemiBold
                FontScaled.size: 15
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "flowDetailsTotal"
                anchors.verticalCenter: parent.verticalCenter
                visible: text.length > 0
                text: root.model.flowDetailsTotalText
                color: Colors.textTertiaryReadable
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        AbstractButton {
            objectName: "flowDetailsClose"
            anchors.right: parent.right
            anchors.rightMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("关闭")
            onClicked: root.cancelled()
            background: FocusFrame {}
            contentItem: Item {
                SystemSymbol {
                    anchors.centerIn: parent
                    name: "xmark"
                    size: AppFontScale.scaledSize(13, AppFontScale.level)
                    color: Colors.textSecondary
                }
            }
        }
    }
    Rectangle {
        id: headerDivider
        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: Colors.divider
    }
    Item {
        anchors.top: headerDivider.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        BusyIndicator {
            objectName: "flowDetailsSpinner"
            anchors.centerIn: parent
            visible: root.model.flowDetailsLoading
            running: visible
            Accessible.name: qsTr("正在加载")
        }
        Column {
            anchors.centerIn: parent
            visible: !root.model.flowDetailsLoading && root.model.flowDetails.length === 0
            spacing: 10

            SystemSymbol {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "tray"
                size: AppFontScale.scaledSize(34, AppFontScale.level)
                color: Colors.textQuaternary
            }
            Text {
                objectName: "flowDetailsEmpty"
                text: qsTr("暂无免登录下载记录")
                color: Colors.textSecondaryReadable
                FontScaled.size: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Column {
            visible: !root.model.flowDetailsLoading && root.model.flowDetails.length > 0
            anchors.fill: parent

            Rectangle {
                width: parent.width
                height: 38
                color: Colors.cardBackground

                FlowDetailsRow {
                    anchors.fill: parent
                    header: true
                    cells: [qsTr("文件名称"), qsTr("文件类型"), qsTr("分享链接"), qsTr("下载时间"), qsTr("消耗流量")]
                }
            }
            Rectangle { width: parent.width; height: 1; color: Colors.divider }
            ListView {
                objectName: "flowDetailsList"
                width: parent.width
                height: parent.height - 39
                clip: true
                model: root.model.flowDetails
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

                // qmllint disable unqualified
                delegate: Column {
                    required property var modelData
                    width: ListView.view.width

                    FlowDetailsRow {
                        width: parent.width
                        height: 52
                        cells: [modelData.fileName, modelData.fileType, modelData.link, modelData.downloadTime,
                                modelData.fileSize]
                    }
                    Rectangle { width: parent.width; height: 1; color: Colors.divider }
                }
                // qmllint enable unqualified
            }
        }
    }
}
