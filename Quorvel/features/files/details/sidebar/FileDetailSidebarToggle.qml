import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `FileDetailSidebarToggle`: the pill that closes the shown details panel ("收起", arrow
// right) or opens the collapsed one ("展开", arrow left). `compact` leaves only its arrow, for
// a place too narrow for its word too (its name and help stay); `fullWidth` is its width with
// the word.
AbstractButton {
    id: root

    property bool expanded: false
    property bool compact: false
    readonly property real fullWidth: leftPadding + rightPadding + 11 + 4 + wordMeasure.implicitWidth
    readonly property string title: root.expanded ? qsTr("收起") : qsTr("展开")
    readonly property color foreground: root.hovered ? Colors.textPrimary : Colors.textSecondary

    objectName: "detailSidebarToggle"
    hoverEnabled: true
    leftPadding: 6
    rightPadding: 6
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 26
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    Accessible.description: root.expanded ? qsTr("收起文件属性") : qsTr("展开文件属性")

    background: Rectangle {
        radius: 6
        color: root.hovered ? Colors.hoverFill : "transparent"
        border.width: root.visualFocus ? 1 : 0
        border.color: Colors.accent
    }
    contentItem: Row {
        spacing: 4

        ClientIcon {
            anchors.verticalCenter: parent.verticalCenter
            asset: root.expanded ? "client_arrow_right" : "client_arrow_left"
            size: 11
            color: root.foreground
        }
        Text {
            objectName: "detailSidebarToggleWord"
            visible: !root.compact
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            color: Colors.readableText(root.foreground, Colors.scheme)
            FontScaled.size: 12
        }
    }
    // The word's width, for `fullWidth`, whether it shows or not.
    Text {
        id: wordMeasure
        visible: false
        text: root.title
        FontScaled.size: 12
    }
    AppHelp {
        text: root.expanded ? qsTr("收起文件属性") : qsTr("展开文件属性")
    }
}
