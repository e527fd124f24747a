import QtQuick
import Quorvel

// `CloudTaskTable`: the column header, the task rows in a list that makes (and reuses) rows only
// as they scroll in, and the pagination bar, stacked as the cloud download screen shows them.
// A row's delete and the bar's "删除所选" both come out as `deleteRequested`.
Rectangle {
    id: root

    required property CloudDownloadViewModel model
    required property CloudTaskRows rows

    // False: the list area shows `placeholder` (loading, empty) in place of the rows.
    property bool showsList: true
    default property alias placeholder: placeholderArea.data

    signal deleteRequested(var hashes)

    // The action column fits a row's widest buttons (one of pause, resume, retry or view, then
    // copy and delete: each its title, a 12-point icon and 12 points around, 2 apart) in the
    // language and text size shown, and is never narrower than 168.
    readonly property real actionsWidth: Math.max(168, 3 * (5 + 12 + 2 + 5) + 2 * 2 + 8
                                                  + Math.max(pauseTitle.implicitWidth, resumeTitle.implicitWidth,
                                                             retryTitle.implicitWidth, viewTitle.implicitWidth)
                                                  + copyTitle.implicitWidth + deleteTitle.implicitWidth)

    implicitWidth: 900
    implicitHeight: 420
    color: Colors.windowBackground

    Item {
        visible: false
        RowText { id: pauseTitle; text: qsTr("暂停"); FontScaled.size: 11 }
        RowText { id: resumeTitle; text: qsTr("继续"); FontScaled.size: 11 }
        RowText { id: retryTitle; text: qsTr("重试"); FontScaled.size: 11 }
        RowText { id: viewTitle; text: qsTr("查看"); FontScaled.size: 11 }
        RowText { id: copyTitle; text: qsTr("复制"); FontScaled.size: 11 }
        RowText { id: deleteTitle; text: qsTr("删除"); FontScaled.size: 11 }
    }
    CloudTaskTableHeader {
        id: header
        width: parent.width
        model: root.model
        actionsWidth: root.actionsWidth
    }
    Item {
        id: placeholderArea
        visible: !root.showsList
        y: header.height
        width: parent.width
        height: parent.height - header.height - bar.height
    }
    ListView {
        objectName: "taskList"
        visible: root.showsList
        y: header.height
        width: parent.width
        height: parent.height - header.height - bar.height
        clip: true
        reuseItems: true
        model: root.rows
        // qmllint disable unqualified
        delegate: CloudTaskRow {
            id: taskRow
            width: ListView.view.width
            ListView.onPooled: taskRow.visible = false
            ListView.onReused: taskRow.visible = true
            rows: root.rows
            actionsWidth: root.actionsWidth
            onDeleteRequested: (hash) => root.deleteRequested([hash])
        }
        // qmllint enable unqualified
    }
    CloudPaginationBar {
        id: bar
        y: parent.height - height
        width: parent.width
        model: root.model
        onDeleteRequested: (hashes) => root.deleteRequested(hashes)
    }
}
