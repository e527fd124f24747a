import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `UploadingHereBanner`: the strip above the list while files are being uploaded into the
// folder the pane shows ("正在上传 N 个文件"); nothing, and no space, when `directoryId` is
// empty (the pane takes no uploads) or nothing goes into it. It redraws at most once per 0.25 s.
Item {
    id: root

    required property UploadActivityObserver observer
    property string directoryId: ""

    readonly property int count: root.observer.revision >= 0 ? root.observer.activeCount(root.directoryId) : 0

    visible: root.count > 0
    implicitWidth: label.implicitWidth + 2 * 16
    implicitHeight: root.count > 0 ? 28 : 0

    Text {
        id: label
        objectName: "uploadingHere"
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        text: root.observer.revision >= 0 ? root.observer.activeText(root.directoryId) : ""
        color: Colors.textTertiaryReadable
        FontScaled.size: 12
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Colors.divider
    }
}
