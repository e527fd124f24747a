import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `SearchHistoryTag`: one recent keyword as a capsule (at most ten characters, then "…"); a
// click searches it again, the remove button shown while the pointer is over the tag forgets
// it. Its tooltip is the whole keyword, always (not the switchable help).
AbstractButton {
    id: root

    required property string keyword

    signal removeRequested()

    implicitWidth: implicitContentWidth + 2 * 12
    implicitHeight: implicitContentHeight + 2 * 6
    leftPadding: 12
    rightPadding: 12
    topPadding: 6
    bottomPadding: 6
    hoverEnabled: true

    Accessible.role: Accessible.Button
    Accessible.name: root.keyword

    ToolTip.visible: root.hovered
    ToolTip.delay: 400
    ToolTip.text: root.keyword

    background: Rectangle {
        radius: height / 2
        color: root.hovered ? Colors.hoverFill : Colors.cardBackground
        border.width: root.visualFocus ? 2 : 0
        border.color: Colors.accentMuted
    }
    contentItem: Text {
        text: FilesControls.historyTagText(root.keyword)
        color: Colors.textPrimary
        elide: Text.ElideRight
        maximumLineCount: 1
        FontScaled.size: 12
    }

    AbstractButton {
        id: remove
        objectName: "historyTagRemove"
        visible: root.hovered || remove.hovered
        x: root.width - width + 5
        y: -5
        width: AppFontScale.scaledSize(12, AppFontScale.level) + 2
        height: width
        padding: 0
        hoverEnabled: true
        focusPolicy: Qt.NoFocus
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("删除")
        onClicked: root.removeRequested()
        background: Rectangle {
            radius: width / 2
            color: Colors.surface
        }
        contentItem: Item {
            SystemSymbol {
                anchors.centerIn: parent
                name: "xmark.circle.fill"
                size: AppFontScale.scaledSize(12, AppFontScale.level)
                color: Colors.textTertiary
            }
        }
    }
}
