import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The subtitle panel's sync page: steps earlier and later, the offset, and the marks of a line
// heard and a subtitle seen.
Item {
    id: root

    required property SubtitlePanelState panel
    readonly property SubtitleDisplaySettings settings: root.panel.settings

    objectName: "subtitleSyncPage"
    visible: root.panel.page === "sync"
    anchors.fill: parent

    Column {
        width: parent.width
        Row {
            x: 18
            width: parent.width - 36
            topPadding: 16; bottomPadding: 22
            spacing: 8
            SubtitleBackButton { objectName: "subtitleSyncBack"; onClicked: root.panel.showPage("selection"); anchors.verticalCenter: parent.verticalCenter }
            Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("字幕同步"); color: Colors.white; font.weight: Font.DemiBold; FontScaled.size: 18; Accessible.role: Accessible.Heading; Accessible.name: text }
            Text {
                objectName: "subtitleSyncTrack"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 160)
                elide: Text.ElideRight
                text: root.panel.currentTrackName
                color: Qt.rgba(1, 1, 1, 0.65)
                FontScaled.size: 16
            }
        }
        Row {
            x: 18
            width: parent.width - 36
            spacing: 10
            SubtitleStepButton { objectName: "syncEarlier"; title: qsTr("提前"); earlier: true; onClicked: if (root.settings) root.settings.stepEarlier() }
            Text {
                objectName: "syncOffsetText"
                width: parent.width - 2 * 112 - 20
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignHCenter
                text: root.settings ? root.settings.offsetText : ""
                fontSizeMode: Text.HorizontalFit
                minimumPointSize: 8
                color: Colors.white
                font.weight: Font.DemiBold
                FontScaled.size: 20
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            SubtitleStepButton { objectName: "syncLater"; title: qsTr("延后"); earlier: false; onClicked: if (root.settings) root.settings.stepLater() }
        }
        Text {
            x: 18
            width: parent.width - 36
            topPadding: 24
            wrapMode: Text.Wrap
            lineHeight: 1.3
            text: qsTr("字幕比声音晚就点“提前”，比声音早就点“延后”\n每次 0.1 秒，按住连续调整；也可用下面两个按钮按一句对齐")
            color: Qt.rgba(1, 1, 1, 0.62)
            FontScaled.size: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Row {
            x: 12
            width: parent.width - 24
            topPadding: 22
            spacing: 8
            readonly property real tileWidth: (width - 2 * spacing) / 3
            readonly property real rowHeight: Math.max(syncHeard.implicitHeight, syncSeen.implicitHeight, syncReset.implicitHeight)
            SubtitleTile { id: syncHeard; objectName: "syncHeard"; width: parent.tileWidth; height: parent.rowHeight; tileHeight: 68; asset: ""; title: qsTr("听到台词"); caption: root.panel.heardMarked ? qsTr("已记录") : qsTr("听到这句台词时点"); onClicked: root.panel.markHeard() }
            SubtitleTile { id: syncSeen; objectName: "syncSeen"; width: parent.tileWidth; height: parent.rowHeight; tileHeight: 68; asset: ""; title: qsTr("看到字幕"); caption: root.panel.seenMarked ? qsTr("已记录") : qsTr("这句字幕出现时点"); onClicked: root.panel.markSeen() }
            SubtitleTile { id: syncReset; objectName: "syncReset"; width: parent.tileWidth; height: parent.rowHeight; tileHeight: 68; asset: ""; title: qsTr("恢复为未调整"); onClicked: root.panel.resetOffset() }
        }
    }
    AbstractButton {
        id: doneButton
        objectName: "syncDone"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 12 }
        topPadding: 13; bottomPadding: 13
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("完成")
        onClicked: root.panel.finishSync()
        background: Rectangle { radius: 12; color: Colors.accentFill; border.width: doneButton.visualFocus ? 2 : 0; border.color: Colors.white }
        contentItem: Text { text: qsTr("完成"); horizontalAlignment: Text.AlignHCenter; color: Colors.white; font.weight: Font.Medium; FontScaled.size: 16 }
    }
}
