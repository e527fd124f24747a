import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// `BackgroundExtractProgressSheet`: the archive sheet's frame over the background extraction:
// its name, the preparing or percent line, "取消" (cancels it) and "后台解压" (closes, leaving it
// running). Every text is the sheet's (`sheet`).
Rectangle {
    id: root

    required property BackgroundExtractProgressSheetModel sheet

    signal answered(var answer)
    signal cancelled()

    objectName: "backgroundExtractSheet"
    implicitWidth: 640
    implicitHeight: 560
    radius: 12
    color: Colors.surface

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ArchiveSheetHeader {
            Layout.fillWidth: true
            icon: root.sheet.icon
            title: root.sheet.fileName
            onCloseRequested: root.sheet.close()
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Colors.divider
        }
        ArchivePreparingView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            statusText: root.sheet.statusText
            onCancelRequested: root.sheet.cancel()
            onBackgroundRequested: root.sheet.close()
        }
    }
}
