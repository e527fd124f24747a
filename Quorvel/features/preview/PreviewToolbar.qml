import QtQuick
import Quorvel

// The preview window's toolbar: the file's name and its position in the list at the leading
// end; the ebook button (while the file can open in the reader), previous, next, zoom and
// close at the trailing end.
Rectangle {
    id: root

    property string title: ""
    property string subtitle: ""
    property bool canOpenInReader: false
    property bool hasPrevious: false
    property bool hasNext: false

    signal previous()
    signal next()
    signal zoom()
    signal close()
    signal openInReader()

    implicitWidth: 720
    implicitHeight: Math.max(38, titles.implicitHeight + 8)
    color: Colors.surface

    Column {
        id: titles

        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.right: buttons.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 1

        Text {
            objectName: "previewTitle"
            width: Math.min(implicitWidth, parent.width)
            text: root.title
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Colors.textPrimary
            font.weight: Font.DemiBold
            FontScaled.size: 13
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "previewSubtitle"
            visible: root.subtitle.length > 0
            width: Math.min(implicitWidth, parent.width)
            text: root.subtitle
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Colors.textSecondaryReadable
            FontScaled.size: 11
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    Row {
        id: buttons

        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        AppWebToolbarButton {
            objectName: "pv.ebook"
            visible: root.canOpenInReader
            symbol: "book"
            title: qsTr("电子书预览")
            onClicked: root.openInReader()
        }
        AppWebToolbarButton {
            objectName: "pv.prev"
            enabled: root.hasPrevious
            opacity: enabled ? 1 : 0.4
            symbol: "chevron.left"
            title: qsTr("上一个")
            onClicked: root.previous()
        }
        AppWebToolbarButton {
            objectName: "pv.next"
            enabled: root.hasNext
            opacity: enabled ? 1 : 0.4
            symbol: "chevron.right"
            title: qsTr("下一个")
            onClicked: root.next()
        }
        AppWebToolbarButton {
            objectName: "pv.zoom"
            symbol: "arrow.up.left.and.arrow.down.right"
            title: qsTr("放大")
            onClicked: root.zoom()
        }
        AppWebToolbarButton {
            objectName: "pv.close"
            symbol: "xmark"
            title: qsTr("关闭")
            onClicked: root.close()
        }
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Colors.divider
    }
}
