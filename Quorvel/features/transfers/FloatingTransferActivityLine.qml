import QtQuick
import Quorvel

// `FloatingTransferActivityLine`: one line of the floating ball: an arrow, then the direction and
// speed (or the status while nothing moves), the percentage, and a thin bar under it.
Column {
    id: root

    required property FloatingUploadBallModel model
    // A string-table key: "上传" or "下载".
    required property string direction
    required property string arrow
    required property double bytesPerSecond
    // Already localised; empty for none.
    required property string status
    // 0…1, or undefined for none.
    required property var progress
    required property color lineColor

    readonly property bool hasProgress: root.progress !== undefined && root.progress !== null

    spacing: 2

    Row {
        id: row
        width: root.width
        spacing: 2

        Text {
            width: 8
            text: root.arrow
            color: root.lineColor
            font.bold: true
            FontScaled.size: 7.5
            anchors.verticalCenter: parent.verticalCenter
            Accessible.ignored: true
        }
        Text {
            id: label
            objectName: "lineLabel"
            width: row.width - 10 - (percent.visible ? percent.width + 3 : 0)
            text: root.bytesPerSecond >= 1
                  ? qsTr(root.direction) + " " + root.model.speedText(root.bytesPerSecond)
                  : root.status
            color: root.lineColor
            font.weight: Font.Medium
            FontScaled.size: 11
            fontSizeMode: Text.HorizontalFit
            // FontScaled sizes in points: the line may shrink to 0.8 of its size.
            minimumPointSize: label.font.pointSize * 0.8
            elide: Text.ElideRight
            anchors.verticalCenter: parent.verticalCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            id: percent
            objectName: "linePercent"
            visible: root.hasProgress
            text: root.hasProgress ? root.model.percentText(root.progress) : ""
            color: root.lineColor
            font.weight: Font.Medium
            FontScaled.size: 11
            horizontalAlignment: Text.AlignRight
            anchors.verticalCenter: parent.verticalCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    FloatingTransferProgressBar {
        objectName: "lineBar"
        visible: root.hasProgress
        width: root.width
        fraction: root.hasProgress ? root.progress : 0
        lineColor: root.lineColor
    }
}
