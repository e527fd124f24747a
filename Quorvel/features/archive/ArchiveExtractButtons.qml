import QtQuick
import Quorvel

// `backgroundExtractButtons`: "取消" and the primary "后台解压", side by side.
Row {
    id: root

    signal cancelRequested()
    signal backgroundRequested()

    spacing: 10
    topPadding: 4

    PCModalButton {
        objectName: "archiveCancel"
        title: "取消"
        onClicked: root.cancelRequested()
    }
    PCModalButton {
        objectName: "archiveBackground"
        title: "后台解压"
        primary: true
        onClicked: root.backgroundRequested()
    }
}
