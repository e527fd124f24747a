import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The lyrics on the right of the full player: the sung line highlighted and kept in the middle;
// a click on a line plays from it. Without lyrics, a note that there are none.
Rectangle {
    id: root

    required property AudioPlayerModel model
    required property AudioPlayerViewState viewState
    // The line being sung, while the panel shows: closed, neither the list nor its lines follow
    // each new line (they would draw the window for nobody); they go to it when it opens.
    readonly property int current: root.visible ? root.model.clock.currentLyricIndex : -1

    color: Qt.rgba(1, 1, 1, 0.03)

    Rectangle { width: 1; height: parent.height; color: Qt.rgba(1, 1, 1, 0.06) }

    Item {
        id: header

        x: 20; y: 20
        width: parent.width - 40
        height: 28

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            ClientIcon { asset: "client_audio_music_lyric"; size: 16; color: Qt.rgba(1, 1, 1, 0.7); anchors.verticalCenter: parent.verticalCenter }
            Text { text: qsTr("音词"); color: Qt.rgba(1, 1, 1, 0.85); font.weight: Font.Medium; FontScaled.size: 15; anchors.verticalCenter: parent.verticalCenter }
        }
        AudioRoundCloseButton {
            objectName: "audioLyricsCollapse"
            anchors.right: parent.right
            diameter: 28
            asset: "client_arrow_right"
            text: qsTr("收起音词")
            ToolTip.visible: hovered
            ToolTip.text: text
            onClicked: root.viewState.showLyrics = false
        }
    }

    Column {
        objectName: "audioNoLyrics"
        anchors.centerIn: parent
        visible: lyricsList.count === 0
        spacing: 12

        ClientIcon { anchors.horizontalCenter: parent.horizontalCenter; asset: "client_no_content"; size: 56; color: Qt.rgba(1, 1, 1, 0.5) }
        Text { anchors.horizontalCenter: parent.horizontalCenter; text: qsTr("暂无音词"); color: Qt.rgba(1, 1, 1, 0.5); FontScaled.size: 15; Accessible.name: text }
        Text { anchors.horizontalCenter: parent.horizontalCenter; text: qsTr("当前音频文件没有音词信息"); color: Qt.rgba(1, 1, 1, 0.7); FontScaled.size: 12 }
    }

    Binding {
        target: lyricsList
        property: "currentIndex"
        value: root.current
        when: root.visible
        restoreMode: Binding.RestoreNone
    }
    ListView {
        id: lyricsList

        objectName: "audioLyricsList"
        anchors { top: header.bottom; topMargin: 20; left: parent.left; right: parent.right; bottom: parent.bottom; bottomMargin: 20 }
        clip: true
        model: root.model.lyricTexts
        highlightRangeMode: ListView.ApplyRange
        preferredHighlightBegin: height / 2 - 20
        preferredHighlightEnd: height / 2 + 20
        highlightMoveDuration: 300
        activeFocusOnTab: true
        Accessible.name: qsTr("音词")
        Keys.onReturnPressed: root.viewState.lyricClicked(lyricsList.currentIndex)

        // qmllint disable unqualified
        delegate: Text {
            id: line

            required property int index
            required property string modelData
            readonly property bool sung: index === root.current

            width: lyricsList.width
            leftPadding: 24
            rightPadding: 24
            topPadding: 8
            bottomPadding: 8
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            text: modelData
            color: sung ? "white" : Qt.rgba(1, 1, 1, 0.7)
            font.weight: sung ? Font.DemiBold : Font.Normal
            FontScaled.size: sung ? 17 : 14
            Accessible.name: text
            MouseArea { anchors.fill: parent; onClicked: root.viewState.lyricClicked(line.index) }
        }
        // qmllint enable unqualified
    }
    // The list's keyboard mark, over the lines without scrolling with them.
    Item {
        anchors.fill: lyricsList
        FocusFrame { shown: lyricsList.activeFocus }
    }
}
