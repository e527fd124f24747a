import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quorvel

// The preparing view of both archive sheets: the indicator, the status line, "取消" and
// "后台解压", and the hint that the whole archive goes to the archive's own folder.
ColumnLayout {
    id: root

    required property string statusText

    signal cancelRequested()
    signal backgroundRequested()

    spacing: 16

    // Full width: the column stretches, its pieces centred in it.
    Item { Layout.fillHeight: true; Layout.fillWidth: true }
    BusyIndicator {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 40
        implicitHeight: 40
        running: root.visible
        Accessible.ignored: true
    }
    Text {
        objectName: "archivePreparingText"
        Layout.alignment: Qt.AlignHCenter
        text: root.statusText
        color: Colors.textSecondaryReadable
        FontScaled.size: 13
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    ArchiveExtractButtons {
        Layout.alignment: Qt.AlignHCenter
        onCancelRequested: root.cancelRequested()
        onBackgroundRequested: root.backgroundRequested()
    }
    Text {
        Layout.alignment: Qt.AlignHCenter
        text: qsTr("点「后台解压」将整个压缩包解压到当前文件夹，完成后通知你")
        color: Colors.textTertiaryReadable
        FontScaled.size: 11
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Item { Layout.fillHeight: true; Layout.fillWidth: true }
}
