import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `CloudTaskTableHeader`: the column titles over the task rows; "文件名", "大小", "添加时间" and
// "进度" sort the loaded tasks (ascending, descending, then the service's order).
Rectangle {
    id: root

    required property CloudDownloadViewModel model
    // The action column's width (the table's, shared with its rows).
    property real actionsWidth: 168

    implicitWidth: 800
    implicitHeight: 34
    color: Qt.rgba(0.5, 0.5, 0.5, 0.06)

    // qmllint disable unqualified
    component SortButton: AbstractButton {
        id: button
        property string title
        property string field
        readonly property bool active: root.model.sortFieldName === button.field
        padding: 0
        Accessible.role: Accessible.Button
        Accessible.name: button.title
        onClicked: root.model.toggleSortNamed(button.field)
        background: Rectangle {
            color: "transparent"
            border.width: button.visualFocus ? 2 : 0
            border.color: Colors.accentMuted
        }
        contentItem: Row {
            spacing: 2

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: button.title
                color: Colors.textSecondaryReadable
                font.weight: Font.Medium
                FontScaled.size: 12
            }
            SortArrows {
                objectName: "sortArrow_" + button.field
                anchors.verticalCenter: parent.verticalCenter
                // Faded on the columns that do not sort the list.
                ascending: button.active ? root.model.sortAscending : undefined
                opacity: button.active ? 1 : 0.45
            }
        }
    }
    // qmllint enable unqualified

    Row {
        x: 16
        width: parent.width - 32
        height: parent.height

        Item {
            width: parent.width - 128 - root.actionsWidth
            height: parent.height

            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 24

                SortButton {
                    objectName: "sortName"
                    title: qsTr("文件名")
                    field: "name"
                }
                SortButton {
                    objectName: "sortSize"
                    title: qsTr("大小")
                    field: "size"
                }
                SortButton {
                    objectName: "sortAddTime"
                    title: qsTr("添加时间")
                    field: "addTime"
                }
            }
        }
        Item {
            width: 128
            height: parent.height

            SortButton {
                objectName: "sortPercent"
                anchors.verticalCenter: parent.verticalCenter
                title: qsTr("进度")
                field: "percent"
            }
        }
        Text {
            width: root.actionsWidth
            height: parent.height
            text: qsTr("操作")
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: Colors.textSecondaryReadable
            font.weight: Font.Medium
            FontScaled.size: 12
            Accessible.role: Accessible.ColumnHeader
            Accessible.name: text
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Colors.divider
    }
}
