import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `PreviewLoadingView`: a bar of the bytes received while the total is known, else a spinner;
// "加载中…", the byte counts, and the cancel button (left out where there is nothing to cancel).
Column {
    id: root

    property real received: 0
    property real total: 0
    property string progressText: ""
    property bool cancellable: true

    signal cancel()

    spacing: 10

    ProgressBar {
        id: bar

        objectName: "previewProgressBar"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: root.total > 0
        width: 220
        from: 0
        to: 1
        value: root.total > 0 ? root.received / root.total : 0
        Accessible.name: qsTr("加载中…")

        background: Rectangle {
            implicitHeight: 6
            radius: 3
            color: Colors.subtleFill
        }
        contentItem: Item {
            implicitHeight: 6

            Rectangle {
                width: bar.visualPosition * parent.width
                height: parent.height
                radius: 3
                color: Colors.accent
            }
        }
    }
    BusyIndicator {
        objectName: "previewSpinner"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: root.total <= 0
        running: visible
        implicitWidth: 32
        implicitHeight: 32
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        horizontalAlignment: Text.AlignHCenter
        text: qsTr("加载中…")
        color: Colors.textPrimary
        FontScaled.size: 13
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Text {
        objectName: "previewProgressText"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: root.total > 0
        text: root.progressText
        color: Colors.textSecondaryReadable
        FontScaled.size: 12
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    AbstractButton {
        id: cancelButton

        objectName: "previewCancelLoading"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: root.cancellable
        focusPolicy: Qt.StrongFocus
        implicitWidth: contentItem.implicitWidth + 12
        implicitHeight: contentItem.implicitHeight + 6
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("取消")
        onClicked: root.cancel()

        background: Rectangle {
            radius: 4
            color: cancelButton.hovered ? Colors.hoverFill : "transparent"
            border.width: cancelButton.visualFocus ? 2 : 0
            border.color: Colors.accent
        }
        contentItem: Text {
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: qsTr("取消")
            color: Colors.textSecondaryReadable
            FontScaled.size: 12
        }
    }
}
