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

    implicitWidth: 900
    implicitHeight: 420
    color: Colors.windowBackground

    CloudTaskTableHeader {
        id: header
        width: parent.width
        model: root.model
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
            width: ListView.view.width
            rows: root.rows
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
