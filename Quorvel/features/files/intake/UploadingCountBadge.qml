import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `UploadingCountBadge`: a spinner and "上传中 N" while uploads are unfinished (paused ones
// included); nothing, and no space, otherwise. It redraws at most once per 0.25 s.
Row {
    id: root

    required property UploadActivityObserver observer

    visible: root.observer.pendingTotal >= 1
    spacing: 4
    Accessible.role: Accessible.StaticText
    Accessible.name: root.observer.pendingText

    BusyIndicator {
        anchors.verticalCenter: parent.verticalCenter
        running: root.visible
        implicitWidth: 14
        implicitHeight: 14
        padding: 0
    }
    Text {
        objectName: "uploadingCount"
        anchors.verticalCenter: parent.verticalCenter
        text: root.observer.pendingText
        color: Colors.textTertiaryReadable
        FontScaled.size: 11
    }
}
